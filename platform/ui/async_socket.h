#pragma once
// A TCP client socket whose events arrive on the GUI thread, as the programs' request sockets
// need: connect to a dotted address or a host name, single sends and receives that answer 10035
// (would block) instead of waiting, the bytes waiting, shut down and close. The connect, read,
// write and close events come from the GUI thread's loop (nested loops and modal dialogs
// included), either to a callback or as a message to a window (the message number the caller
// chose, wParam the socket's number, lParam MAKELONG(event, error)). Errors are the net layer's
// Windows Sockets numbers (10061 refused, 11001 unknown host, 10057 not connected, 10060 timed
// out).
//
// Events follow the other platform's rules: FD_CONNECT once when the connection is made or fails
// (then FD_WRITE when the connection was made); FD_READ when data waits, and again only after a
// Receive; FD_WRITE again only after a Send that would block; FD_CLOSE once when the peer has
// closed and every byte was read (its error 0 for a graceful close).
//
// GUI thread only. Closing or destroying a socket inside one of its own event handlers is safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/net/tcp_socket.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

class AsyncSocket {
public:
    using EventHandler = std::function<void(long event, int error)>;

    AsyncSocket();
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // A new non-blocking socket (closing one it had); 0 or an error.
    int Create();
    bool Valid() const;
    // The socket's number: wParam of its messages.
    int Number() const;

    // Where events go: a callback, or a message to a window; `events` is the FD_ set wanted.
    void SetEventHandler(EventHandler handler, long events);
    int AsyncSelect(HWND hwnd, UINT message, long events);

    // Starts connecting to `host` (a dotted address, else resolved by name) on `port`: 0 when
    // connected at once, 10035 when the connect goes on (FD_CONNECT tells how it ended), or an
    // error (11001 for an unknown name).
    int Connect(std::string_view host, std::uint16_t port);
    int Connect(std::uint32_t address, std::uint16_t port);

    // Sends what it can now: *sent bytes went (perhaps fewer than given); 10035 when none could.
    int Send(std::span<const std::uint8_t> bytes, std::size_t* sent);
    // Receives what waits: *received bytes (0 when the peer has closed); 10035 when none wait.
    int Receive(std::span<std::uint8_t> buffer, std::size_t* received);
    int BytesWaiting(std::uint32_t* count) const;
    int Shutdown(net::ShutdownHow how);
    void Close();

    // Inside the core: what the GUI thread's loop keeps of the socket.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform::ui
