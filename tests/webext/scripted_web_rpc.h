#pragma once
// Stand-ins of the engine's WebReportRpc server on run/vtllpc of the test's machine root: one
// that answers every operation with a scripted result and page path and records each call, and
// raw ones that misbehave on the wire (close mid-answer, refuse the bind, answer a path too long).

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "include/web_rpc/web_report_dispatch.h"
#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_server.h"
#include "platform/rpc/rpc_wire.h"

namespace webext_test {

struct RecordedCall {
    std::string operation;  // "WebLogin", ...
    std::string client_id;
    std::string text;  // password, request or site
    std::int32_t number = 0;  // CmdID or form number
};

// Answers the page operations with `result` and `path`, the look-up with `site_result`.
class ScriptedWebRpc {
public:
    std::int32_t result = 2;
    std::string path;
    std::int32_t site_result = 0;
    // When set, answers the page operations instead of result and path.
    std::function<std::int32_t(const RecordedCall&, web_rpc::Page&)> answer;

    ScriptedWebRpc() {
        web_rpc::WebReportOperations ops;
        ops.WebLogin = [this](const std::string& client, const std::string& password,
                              web_rpc::Page& page, std::int32_t cmd) {
            return Answer({"WebLogin", client, password, cmd}, page);
        };
        ops.WebLogout = [this](const std::string& client, web_rpc::Page& page) {
            return Answer({"WebLogout", client, "", 0}, page);
        };
        ops.WebRunRequest = [this](const std::string& request, web_rpc::Page& page,
                                   const std::string& client) {
            return Answer({"WebRunRequest", client, request, 0}, page);
        };
        ops.WebReportForm = [this](std::int32_t form, web_rpc::Page& page, const std::string& client) {
            return Answer({"WebReportForm", client, "", form}, page);
        };
        ops.WebLookupSite = [this](const std::string& site) {
            Record({"WebLookupSite", "", site, 0});
            return site_result;
        };
        ops_ = ops;
    }

    bool Start() {
        if (server_.UseEndpoint(web_rpc::kEndpoint) != platform::rpc::kOk) return false;
        if (server_.RegisterInterface(
                web_rpc::kWebReportRpcInterface,
                [this](std::uint16_t opnum, std::span<const std::uint8_t> in,
                       std::vector<std::uint8_t>* out) {
                    return web_rpc::DispatchWebReportRpc(ops_, opnum, in, out);
                }) != platform::rpc::kOk) {
            return false;
        }
        return server_.Listen(32) == platform::rpc::kOk;
    }
    ~ScriptedWebRpc() {
        server_.StopListening();
        server_.WaitListen();
    }

    std::vector<RecordedCall> Calls() {
        std::lock_guard<std::mutex> hold(lock_);
        return calls_;
    }

private:
    std::int32_t Answer(const RecordedCall& call, web_rpc::Page& page) {
        Record(call);
        if (answer) return answer(call, page);
        web_rpc::SetPage(page, path);
        return result;
    }
    void Record(const RecordedCall& call) {
        std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(call);
    }

    web_rpc::WebReportOperations ops_;
    platform::rpc::Server server_;
    std::mutex lock_;
    std::vector<RecordedCall> calls_;
};

// A listener on run/vtllpc that speaks the frames by hand: each connection is given to `serve`.
// Counts the connections it accepted.
class RawEndpoint {
public:
    template <typename Serve>
    explicit RawEndpoint(Serve serve) {
        const std::string path = platform::rpc::EndpointPath(web_rpc::kEndpoint);
        ::unlink(path.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd_, 16) == 0;
        if (!ok_) return;
        thread_ = std::thread([this, serve] {
            for (;;) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0 || stopping_) {
                    if (client >= 0) ::close(client);
                    return;
                }
                ++accepted_;
                serve(client);
                ::close(client);
            }
        });
    }
    ~RawEndpoint() {
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    int accepted() const { return accepted_; }

private:
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// Reads the client's bind and acknowledges it with `status`.
inline bool AcceptBind(int fd, std::uint32_t status = platform::rpc::kOk) {
    platform::rpc::Frame bind;
    if (!platform::rpc::ReadFrame(fd, &bind, 5000)) return false;
    const std::uint8_t ack[4] = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(status >> 8),
                                 static_cast<std::uint8_t>(status >> 16),
                                 static_cast<std::uint8_t>(status >> 24)};
    return platform::rpc::WriteFrame(fd, platform::rpc::FrameKind::kBindAck, ack, 5000);
}

}  // namespace webext_test
