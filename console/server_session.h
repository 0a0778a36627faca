#pragma once
// The write session: every change of the server's settings happens inside the one session the
// console holds open on a connection of its own, from OpenSession to CloseSession. Pages and
// dialogs open it before they send a change and close it afterwards; openings nest, and only the
// outermost Close ends the session on the server.
//
// CServerSession::GetState:
//   0  not logged in (no session possible)
//   1  write session open (count >= 1)
//   2  full access, no session open
//   3  restricted login: write sessions are refused
// The first successful login moves it from 0 to 2 or 3, never back.
//
// Open and Close wait in nested loops of the GUI thread (windows, timers and sockets go on); a quit
// request ends the wait as a failure and stays pending for the outer loop. The window given to
// Open hears of a lost session connection by message 1226 (wParam 0, lParam the socket error).

#include <cstdint>
#include <memory>
#include <optional>

#include "console/server_socket.h"
#include "platform/ui/ui_types.h"

namespace console {

enum SessionState : int {
    kSessionNone = 0,
    kSessionOpen = 1,
    kSessionFullAccess = 2,
    kSessionRestricted = 3,
};

// The session's connection was lost (WM_USER + 202), lParam the socket error.
inline constexpr platform::ui::UINT kSessionLostMessage = 1226;

// A reply frame of the session connection read: the result it gives (none: the reply goes on) and
// whether the connection stays up. An empty frame goes on; "Error" and a hexadecimal number ends
// with that number (12 without one) and closes; exactly the u32 value 1 gives 0 and goes on;
// anything else gives 12 and closes. Every frame with data gives a result, whatever number it
// carries: one that closes the connection without a result would leave Open waiting for ever.
struct SessionReply {
    std::optional<int> result;
    bool keep = true;
};
SessionReply ReadSessionReply(const char* data, unsigned length);

// The session's connection.
class CSessionSocket : public CServerSocket {
public:
    enum State : int {
        kCreated = 0,
        kOpening = 1,  // OpenSession sent, no answer yet
        kOpen = 2,     // the connection stays up
        kClosing = 3,  // CloseSession sent
        kClosed = 4,
        kFailed = 5,
        kLost = 6,
    };

    explicit CSessionSocket(platform::ui::HWND window);
    int SocketState() const { return state_; }
    void SetSocketState(int state) { state_ = state; }
    // Sends CloseSession on the open connection.
    void SendClose();

protected:
    void OnDone(int code) override;
    RequestBody BuildRequest() override;
    bool OnReply(const char* data, unsigned length, bool more) override;
    void OnClose(int error) override;

private:
    int state_ = kCreated;
    platform::ui::HWND window_;
};

class CServerSession {
public:
    CServerSession() = default;
    ~CServerSession();
    CServerSession(const CServerSession&) = delete;
    CServerSession& operator=(const CServerSession&) = delete;

    // Enters the write session; true when it is open. `window` (may be null) hears of a lost
    // connection.
    bool Open(platform::ui::HWND window);
    // Leaves it; true when it was open.
    bool Close();
    int GetState() const { return state_; }

    // A successful login: a session state of 0 becomes `state` (2 or 3).
    void TakeLogin(int state);

private:
    // Turns the loop until the socket leaves `state`; a quit request fails the socket.
    void WaitWhile(int state);

    std::unique_ptr<CSessionSocket> socket_;
    int state_ = kSessionNone;
    int count_ = 0;
};

// The console's session.
CServerSession& ServerSession();
// A fresh session object in its place (tests).
void ResetServerSession();

}  // namespace console
