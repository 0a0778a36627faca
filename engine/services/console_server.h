#pragma once
// The console protocol server (source RPCSERV): the listener thread GetRPC on TCP port 16233,
// which starts one dispatch thread per accepted connection, at most MaxCalls ([VTLDATA], 10 by
// default) at once and at most kAddressSlots for one address (console_limits.h), answers the
// rest "busy" (error 6), and ends when the engine's stop event is set. Each dispatch thread
// reads one request, has it served through ConsoleRequestSeam() (console_request_calls.h),
// replies, and closes the connection.

#include <cstdint>

#include "include/console/console_port.h"
#include "platform/runtime/critical_section.h"

namespace engine {

inline constexpr int kDefaultMaxCalls = 10;

// The listener: 0 after an orderly stop, 1 when its socket could not be made, bound or set
// listening. At the stop it shuts down the socket of every live connection (which ends a
// dispatch thread waiting for a frame), waits up to 10 seconds for the dispatch threads, and
// leaves any still running as the engine leaves threads that do not end.
int GetRPC();
// Called by the engine's stop after the stop event is set: ends GetRPC's wait for a connection
// at once rather than at its next one-second stop test.
void WakeConsoleListener();

// The server's one critical section: every test-and-set of the connection count and the slots,
// and of the state the request checks keep (the change lock, the write session), is made under
// it, so that two connections never both pass a test.
platform::runtime::CriticalSection& ConsoleServerLock();

// The number of dispatch threads running (0 when no listener runs).
int ConsoleConnectionCount();

// Test hooks: where the next GetRPC listens (0.0.0.0 port 16233 unless a test set another; port
// 0 lets the system pick one), and the port the running listener is bound to (0 while none is).
// Addresses in network byte order.
struct ConsoleListenPoint {
    std::uint32_t address = 0;
    std::uint16_t port = console::kConsolePort;
};
void SetConsoleListenPoint(const ConsoleListenPoint& point);
ConsoleListenPoint DefaultConsoleListenPoint();
std::uint16_t ConsoleListenPort();

}  // namespace engine
