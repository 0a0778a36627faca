#include "tests/rating/scripted_http_server.h"

#include <sys/socket.h>

#include <chrono>
#include <charconv>
#include <string_view>

#include "platform/net/interfaces.h"
#include "rating/http_client/header_map.h"

namespace rating::test_http {
namespace {

constexpr std::uint32_t kGenerousMs = 30000;

// The number of "Content-Length:" in a request head; 0 when it has none.
std::size_t ContentLength(std::string_view head) {
    std::size_t at = 0;
    while (at < head.size()) {
        const std::size_t end = head.find("\r\n", at);
        const std::string_view line = head.substr(at, end == std::string_view::npos ? end : end - at);
        if (StartsWithNoCase(line, "Content-Length:")) {
            std::string_view number = line.substr(15);
            while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
            std::size_t length = 0;
            std::from_chars(number.data(), number.data() + number.size(), length);
            return length;
        }
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return 0;
}

// Reads one request: to its blank line and its declared body. False when the client went away
// (or nothing came in time) before it was whole.
bool ReadRequest(const platform::net::TcpSocket& connection, std::string* request) {
    std::uint8_t buffer[4096];
    std::size_t wanted = std::string::npos;
    while (wanted == std::string::npos || request->size() < wanted) {
        std::size_t received = 0;
        if (connection.Receive(buffer, kGenerousMs, &received) != 0 || received == 0) return false;
        request->append(reinterpret_cast<const char*>(buffer), received);
        if (wanted == std::string::npos) {
            const std::size_t blank = request->find("\r\n\r\n");
            if (blank != std::string::npos) {
                wanted = blank + 4 + ContentLength(std::string_view(*request).substr(0, blank + 2));
            }
        }
    }
    return true;
}

}  // namespace

ScriptedReply Reply(std::string bytes) { return ScriptedReply{{std::move(bytes)}, ScriptedReply::End::kClose}; }

ScriptedHttpServer::ScriptedHttpServer(std::uint32_t address, std::uint16_t port) : address_(address) {
    if (platform::net::TcpSocket::Open(&listener_) != 0) return;
    if (listener_.Bind(address, port) != 0 || listener_.Listen(16) != 0 ||
        listener_.LocalPort(&port_) != 0) {
        listener_.Close();
        return;
    }
    listening_ = true;
    thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (current_ != nullptr) current_->Shutdown(platform::net::ShutdownHow::kBoth);
    }
    if (listening_) listener_.Shutdown(platform::net::ShutdownHow::kBoth);
    if (thread_.joinable()) thread_.join();
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
    return "http://" + platform::net::FormatIpv4(address_) + ":" + std::to_string(port_) + path;
}

void ScriptedHttpServer::Add(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.push_back(std::move(reply));
}

std::vector<std::string> ScriptedHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int ScriptedHttpServer::connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

bool ScriptedHttpServer::WaitForRequests(std::size_t count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kGenerousMs),
                             [&] { return requests_.size() >= count; });
}

bool ScriptedHttpServer::WaitUntilServed(int count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kGenerousMs),
                             [&] { return connections_ >= count && current_ == nullptr; });
}

void ScriptedHttpServer::Serve() {
    for (;;) {
        platform::net::TcpSocket connection;
        if (listener_.Accept(&connection) != 0) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            ++connections_;
            current_ = &connection;
        }
        Answer(connection);
        {
            // Under the lock: the destructor may be shutting the connection down.
            std::lock_guard<std::mutex> lock(mutex_);
            current_ = nullptr;
            connection.Close();
        }
        changed_.notify_all();
    }
}

void ScriptedHttpServer::Answer(platform::net::TcpSocket& connection) {
    std::string request;
    const bool whole = ReadRequest(connection, &request);
    ScriptedReply reply = Reply("HTTP/1.0 404 Not Found\r\n\r\n");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!request.empty()) requests_.push_back(request);
        if (!script_.empty()) {
            reply = std::move(script_.front());
            script_.pop_front();
        }
    }
    changed_.notify_all();
    if (!whole) return;

    for (const std::string& chunk : reply.chunks) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chunk.data());
        if (connection.Send(std::span(bytes, chunk.size())) != 0) return;
    }
    switch (reply.end) {
        case ScriptedReply::End::kClose:
            connection.Shutdown(platform::net::ShutdownHow::kSend);
            break;
        case ScriptedReply::End::kReset: {
            const linger abort{1, 0};
            ::setsockopt(connection.Number(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            break;
        }
        case ScriptedReply::End::kStaySilent:
            break;
    }
    // Waits for the client to go away (or for the server's end), so that closing here never
    // turns unread bytes into a reset.
    if (reply.end != ScriptedReply::End::kReset) {
        std::uint8_t drain[1024];
        std::size_t received = 0;
        while (connection.Receive(drain, platform::net::kNoTimeLimit, &received) == 0 && received > 0) {
        }
    }
}

}  // namespace rating::test_http
