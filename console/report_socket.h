#pragma once
// CReportSocket: the QueryReport request of one report data object. Each frame carries the
// request code 1 and a NUL-ended text of at most 2027 characters: the first the parameters' text
// and as many " %u" node ids as fit, each further one only more ids, sent as soon as the frame
// before it has gone out. Every reply frame and the end of the reply go to the object's
// ParseReply; the end of the request completes the object (a code 0 replaced by the socket's last
// error; a completion the parser already made stands), then the connection is shut down and
// closed.
//
// The object owns its socket. When the object goes while one of the socket's handlers is on the
// stack (its owner deleted it on completion), the socket lets go of it and deletes itself once the
// outermost handler returns.

#include <cstddef>
#include <cstdint>

#include "console/server_socket.h"

namespace console {

class VTLReportData;

// The room for a frame's text: the frame's data less the code and the NUL.
inline constexpr std::size_t kReportFrameText = kMaxFrameData - kRequestCodeSize - 1;

class CReportSocket : public CServerSocket {
public:
    explicit CReportSocket(VTLReportData* data);

    // Connects and sends the request; false when the connection could not be started.
    bool Start();
    // Reads what waits unread.
    void Poll();
    // The object goes: nothing more is handed to it. With a handler on the stack the socket
    // deletes itself when that handler returns; otherwise the caller deletes it.
    bool Detach();

protected:
    RequestBody BuildRequest() override;
    bool OnReply(const char* data, unsigned length, bool more) override;
    void OnDone(int code) override;
    void SendPending(int error) override;
    void OnConnect(int error) override;
    void OnSend(int error) override;
    void OnReceive(int error) override;
    void OnClose(int error) override;

private:
    // Counts the socket's own calls on the stack; the last one out deletes an orphaned socket.
    class Busy {
    public:
        explicit Busy(CReportSocket* socket) : socket_(socket) { ++socket_->depth_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        CReportSocket* socket_;
    };

    // The next frame's text: only ids.
    RequestBody NextIds(std::string text);

    VTLReportData* data_;
    std::size_t next_id_ = 0;
    int depth_ = 0;
    bool orphan_ = false;
    bool reported_ = false;
};

}  // namespace console
