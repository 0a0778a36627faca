#pragma once
// Stops a request from another thread. A request given the handle registers its socket with it
// while the socket is open; Cancel() shuts that socket down, so a connect, send or receive that
// blocks on it returns at once, and the request ends with 0 and closes its socket. Once tripped,
// the handle stays tripped: a request that starts with it, or reaches its next step, gives 0
// without going on.
//
// One request at a time uses a handle; any thread may trip it, any number of times.

#include <mutex>

#include "platform/net/tcp_socket.h"

namespace rating {

class HttpCancel {
public:
    HttpCancel() = default;
    HttpCancel(const HttpCancel&) = delete;
    HttpCancel& operator=(const HttpCancel&) = delete;

    void Cancel();
    bool Cancelled() const;

private:
    friend class HttpConnection;

    // False when the handle is already tripped (the socket is then not taken).
    bool Attach(const platform::net::TcpSocket* socket);
    // Called before the request closes its socket: after it, Cancel() no longer touches it.
    void Detach();

    mutable std::mutex mutex_;
    bool cancelled_ = false;
    const platform::net::TcpSocket* socket_ = nullptr;
};

}  // namespace rating
