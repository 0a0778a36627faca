#pragma once
// The change lock and the write session of the console protocol server. Every change of the
// engine's settings is made inside the one write session: a console opens it with OpenSession on
// a connection of its own, which stays open until it sends CloseSession there, and meanwhile
// changing requests are served only on other connections from the session's address, one at a
// time. The connection that runs a changing request is the change owner until it closes,
// whatever the request's outcome.
//
// Both are guarded by ConsoleServerLock(), so that two connections never both pass a test.

#include <cstdint>
#include <optional>
#include <span>

namespace engine {

struct ConsoleConnection;

// The listener's start: no session, no change owner.
void StartConsoleSession();

// Before a changing request: error 20 while another connection owns the change lock, else the
// connection becomes the owner; then error 21 when its peer's address does not hold the write
// session (the Windows Sockets number when the address cannot be had).
int ClaimConsoleChange(ConsoleConnection& connection, std::uint16_t code);

// The connection is closing: a change lock it holds is released.
void ReleaseConsoleChange(ConsoleConnection& connection);

// OpenSession (16): error 20 while a session is open or a change runs; otherwise the peer's
// address holds the session, the reply is u32 1 (little-endian) and the empty frame, and the
// connection waits, without a time limit, for one frame with code 17, which ends the session
// and is answered the same way. A bad frame (error 1) or the end of the connection (error 16)
// ends it too. When the first reply cannot be sent the session ends at once and the connection
// closes without a reply.
int ServeOpenSession(ConsoleConnection& connection, std::span<std::uint8_t> data);

// CloseSession (17) as the first frame of a connection: error 1.
int ServeCloseSession(ConsoleConnection& connection, std::span<std::uint8_t> data);

// The address that holds the write session, if any (tests).
std::optional<std::uint32_t> ConsoleSessionAddress();

}  // namespace engine
