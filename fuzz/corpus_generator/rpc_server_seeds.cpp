#include "fuzz/corpus_generator/rpc_server_seeds.h"

#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_wire.h"

namespace {

namespace rpc = platform::rpc;
using Bytes = std::vector<std::uint8_t>;

Bytes Bind() {
    return rpc::EncodeFrame(rpc::FrameKind::kBind, rpc::EncodeBind(web_rpc::kWebReportRpcInterface));
}

Bytes Request(web_rpc::WebOp op, const Bytes& in) {
    Bytes body{static_cast<std::uint8_t>(op), 0, 0, 0};
    body.insert(body.end(), in.begin(), in.end());
    return rpc::EncodeFrame(rpc::FrameKind::kRequest, body);
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> RpcServerSeeds() {
    using web_rpc::WebOp;
    const Bytes ping = Request(WebOp::kWebPing, *web_rpc::EncodeTextIn("ping"));
    const Bytes login =
        Request(WebOp::kWebLogin, *web_rpc::EncodeWebLoginIn({"10.1.0.9", "secret", 6}));
    const Bytes form = Request(WebOp::kWebReportForm, *web_rpc::EncodeWebReportFormIn({6, "10.1.0.9"}));
    const Bytes run = Request(WebOp::kWebRunRequest,
                              *web_rpc::EncodeWebRunRequestIn(
                                  {"1 -3600:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0", "10.1.0.9"}));
    const Bytes site = Request(WebOp::kWebLookupSite, *web_rpc::EncodeTextIn("www.example.com"));
    const Bytes logout = Request(WebOp::kWebLogout, *web_rpc::EncodeTextIn("10.1.0.9"));
    return {
        {"bind_only", Bind()},
        {"ping", Bind() + ping},
        {"login_form_logout", Bind() + login + form + logout},
        {"run_request", Bind() + run},
        {"lookup_site", Bind() + site},
        {"unknown_operation", Bind() + Request(static_cast<WebOp>(9), {})},
    };
}
