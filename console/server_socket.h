#pragma once
// CServerSocket: the request socket that every exchange of the console with the monitor service
// is built on. It connects to the server on the console port, sends the frame its subclass builds
// (the header in front: the console's next sequence number, kind 8), takes the reply apart into
// frames and hands each frame's data to its subclass, reports the end of the request, and says
// "DONE" to the server.
//
// It runs on the GUI thread, driven by the events of the ui core's AsyncSocket: the same code
// runs in the program on the wx host and in tests in the headless host. One connection per
// request; Reset makes the socket ready to connect again.
//
// A subclass builds its request (BuildRequest), reads each reply frame (OnReply, called with no
// data and `more` false at the end of the connection), and reports the result once: its OnDone
// stores the result, tells its owner and calls this OnDone, which marks the socket done and sends
// "DONE" (4 bytes, no header) followed by a shutdown of both directions. When OnReply answers
// false the connection is shut down and closed at once and no "DONE" is sent.
//
// Re-entrancy: a message box or a nested loop run from a handler dispatches further events of the
// same socket, so OnDone is idempotent here and must be in subclasses too, and a socket must not
// be destroyed while one of its own handlers runs.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/reply_frames.h"
#include "include/console/msg_header.h"
#include "platform/ui/async_socket.h"

namespace console {

// The console's frame sequence counter, shared by every socket and every continuation frame: the
// value to put into the next frame (starting at 1), the counter moving on.
std::uint16_t TakeFrameSequence();
// Sets the value the next frame takes (tests).
void SetNextFrameSequence(std::uint16_t next);

// Replies of the form "Error:%X": whether the data begin with the 5 characters "Error", and the
// number after the ":" read as hexadecimal (12 when there is none).
bool IsErrorReply(const char* data, unsigned length);
int ReadErrorReply(const char* data, unsigned length);

// A request as BuildRequest gives it: its code and the bytes after the code (at most 2028).
struct RequestBody {
    std::uint16_t code = 0;
    std::vector<std::uint8_t> data;
};

class CServerSocket {
public:
    CServerSocket();
    virtual ~CServerSocket();
    CServerSocket(const CServerSocket&) = delete;
    CServerSocket& operator=(const CServerSocket&) = delete;

    // Creates the connection and connects to the console's server on the console port. True
    // while the connect goes on or when it was made at once (OnConnect has then run); false after
    // OnDone with the socket error.
    bool Connect();
    // Connects to `name` (a dotted address, else the first address its look-up gives) on `port`;
    // false when the look-up or the connect failed at once (LastError tells why: 11001 for an
    // unknown name).
    bool ConnectToHost(std::string_view name, std::uint16_t port);
    // Ends the request with 18 (cancelled by the user).
    void Cancel();
    // Reads what the connection holds unread, as a read event would (for data whose event was
    // not seen); nothing when the socket is done.
    void PollPending();
    // Forgets the reply and closes the connection, so that the socket can connect again.
    // Subclasses clear their own state first.
    virtual void Reset();

    bool IsDone() const { return done_; }
    // The last Windows Sockets number of the connection (10035 while a connect goes on).
    int LastError() const { return last_error_; }

protected:
    // The request has ended with `code` (0: success).
    virtual void OnDone(int code);
    virtual RequestBody BuildRequest() = 0;
    // One reply frame's data (`more`: `length` is not 0), or with null, 0 and false the end of
    // the connection. False has the connection shut down and closed at once.
    virtual bool OnReply(const char* data, unsigned length, bool more) = 0;
    // Sends what is left of the frame to send; a subclass that sends further frames overrides it
    // and queues the next one (SetSendFrame) once the one before is out.
    virtual void SendPending(int error);

    // The socket's events.
    virtual void OnConnect(int error);
    virtual void OnSend(int error);
    virtual void OnReceive(int error);
    virtual void OnClose(int error);

    // OnConnect's work on the connection that stands: builds the request and starts sending it.
    void StartRequest();
    // Makes `body` the frame to send, with the next sequence number; false when it does not fit.
    bool SetSendFrame(const RequestBody& body);
    bool FramePending() const { return bytes_to_send_ != 0; }
    // Listens for the write event again: a subclass that queued another frame once the one
    // before was out (which turned the socket to reading) calls it before sending.
    void WatchWrites();
    // Shuts the connection down in both directions and closes it.
    void ShutdownAndClose();
    platform::ui::AsyncSocket& Socket() { return socket_; }

private:
    void OnEvent(long event, int error);
    void Select(long events);
    // Hands the frames that are in to OnReply; false once the socket stopped reading.
    bool TakeFrames();
    bool CallOnReply(const char* data, unsigned length, bool more);
    void SendDone();

    std::array<std::uint8_t, kMaxFrameSize> send_frame_{};
    ReplyFrames received_;
    std::uint32_t bytes_to_send_ = 0;
    std::uint32_t bytes_sent_ = 0;
    bool done_ = false;
    bool connected_ = false;
    int reply_depth_ = 0;   // OnReply calls on the stack
    bool done_due_ = false; // "DONE" waits until OnReply has answered
    bool done_sent_ = false;
    int last_error_ = 0;
    platform::ui::AsyncSocket socket_;
};

}  // namespace console
