// Fuzzes a server connection of the remote-call layer with the WebReportRpc dispatcher: the
// frame headers, the bind, the requests and the unmarshalling of every operation's in bytes.
//
// Input: the byte stream of one connection, written into one end of a socket pair (its end shuts
// the sending side) while the server serves the other end; what the server answers is drained.
// The operations only look at what they were given and fill the page.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "include/web_rpc/web_report_dispatch.h"
#include "platform/rpc/rpc_connection.h"
#include "platform/rpc/rpc_wire.h"

namespace {

namespace rpc = platform::rpc;

void Check(bool condition) {
    if (!condition) std::abort();
}

web_rpc::WebReportOperations Operations() {
    web_rpc::WebReportOperations ops;
    ops.WebPing = [](const std::string& text) { return static_cast<std::int32_t>(text.size()); };
    ops.WebLogin = [](const std::string& client, const std::string& password, web_rpc::Page& page,
                      std::int32_t cmd) {
        Check(client.size() < web_rpc::kMaxTextSize && password.size() < web_rpc::kMaxTextSize);
        web_rpc::SetPage(page, client);
        return cmd;
    };
    ops.WebLogout = [](const std::string& client, web_rpc::Page& page) {
        web_rpc::SetPage(page, client);
        return 2;
    };
    ops.WebRunRequest = [](const std::string& request, web_rpc::Page& page, const std::string&) {
        web_rpc::SetPage(page, request);
        return 4;
    };
    ops.WebReportForm = [](std::int32_t form, web_rpc::Page& page, const std::string& client) {
        web_rpc::SetPage(page, client);
        return form;
    };
    ops.WebLookupSite = [](const std::string& site) { return static_cast<std::int32_t>(site.size()); };
    return ops;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fds[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0);
    std::thread writer([&] {
        rpc::WriteFull(fds[0], data, size, 10000);
        shutdown(fds[0], SHUT_WR);
        std::uint8_t sink[4096];
        while (rpc::ReadFull(fds[0], sink, 1, 10000)) {
        }
    });

    static const web_rpc::WebReportOperations ops = Operations();
    static const std::vector<rpc::InterfaceEntry> interfaces{
        {web_rpc::kWebReportRpcInterface,
         [](std::uint16_t opnum, std::span<const std::uint8_t> in, std::vector<std::uint8_t>* out) {
             return web_rpc::DispatchWebReportRpc(ops, opnum, in, out);
         }}};
    rpc::CallGate gate(10);
    rpc::ConnectionRules rules;
    rules.interfaces = &interfaces;
    rules.admit = rpc::AdmitOwnUidAndRoot;
    rules.gate = &gate;
    rules.idle_timeout_ms = 10000;
    rpc::ServeConnection(fds[1], rules);
    close(fds[1]);
    writer.join();
    close(fds[0]);
    return 0;
}
