#pragma once
// An HTTP server on a loopback address for the client's tests: it answers each connection with
// the next reply of its script and records the request it read. A request ends at its blank line,
// or, when its head carries "Content-Length:", that many bytes after it. Connections are served
// one after another on the server's own thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace rating::test_http {

struct ScriptedReply {
    enum class End {
        kClose,       // the orderly close after the last chunk
        kReset,       // a connection reset after the last chunk
        kStaySilent,  // nothing more until the client goes away
    };
    // Each chunk goes out in a send of its own.
    std::vector<std::string> chunks;
    End end = End::kClose;
};

// A reply of one chunk closed in order.
ScriptedReply Reply(std::string bytes);

class ScriptedHttpServer {
public:
    // Listens on `address` (network byte order) and `port` (0: any free one).
    explicit ScriptedHttpServer(std::uint32_t address = platform::net::LoopbackAddress(),
                                std::uint16_t port = 0);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool listening() const { return listening_; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;

    // Queues replies in order. A connection beyond the script is answered "404" and closed.
    void Add(ScriptedReply reply);

    // The requests read so far, in order of arrival, and the number of connections accepted.
    std::vector<std::string> requests() const;
    int connections() const;
    // Waits (up to a generous deadline) until `count` requests have been read.
    bool WaitForRequests(std::size_t count) const;
    // Waits (up to a generous deadline) until `count` connections have been accepted and all are
    // closed on the server's side, so that counting the process's descriptors sees only the
    // client's.
    bool WaitUntilServed(int count) const;

private:
    void Serve();
    void Answer(platform::net::TcpSocket& connection);

    platform::net::TcpSocket listener_;
    bool listening_ = false;
    std::uint16_t port_ = 0;
    std::uint32_t address_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<ScriptedReply> script_;
    std::vector<std::string> requests_;
    int connections_ = 0;
    bool stopping_ = false;
    const platform::net::TcpSocket* current_ = nullptr;
    std::thread thread_;
};

}  // namespace rating::test_http
