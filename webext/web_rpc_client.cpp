#include "webext/web_rpc_client.h"

#include <cstring>
#include <optional>
#include <vector>

#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_client.h"

namespace webext {
namespace {

namespace rpc = platform::rpc;
using Bytes = std::vector<std::uint8_t>;

// Binds for this one call, runs the operation and closes the binding: the out bytes, or the
// negative result of the failure.
std::int32_t CallOperation(web_rpc::WebOp op, const std::optional<Bytes>& in, Bytes* out) {
    rpc::Binding binding;
    const rpc::Status bound = binding.Bind(web_rpc::kEndpoint, web_rpc::kWebReportRpcInterface);
    // An endpoint path that cannot be composed (the machine root's path too long for a socket
    // name) is the binding that cannot be made; every other failure happens on the way.
    if (bound == rpc::kInvalidEndpoint) return kWebCallNoBinding;
    if (bound != rpc::kOk) return kWebCallFailed;
    // A text the interface cannot carry fails in the stub, as a call that does not go through.
    if (!in) return kWebCallFailed;
    if (binding.Call(static_cast<std::uint16_t>(op), *in, out) != rpc::kOk) return kWebCallFailed;
    return 0;
}

std::int32_t CallPageOperation(web_rpc::WebOp op, const std::optional<Bytes>& in,
                               char* page_file) {
    Bytes out;
    if (const std::int32_t failed = CallOperation(op, in, &out); failed != 0) return failed;
    char page[kWebPageBufferSize];
    std::int32_t result = 0;
    if (!ReadPageReply(out, page, &result)) return kWebCallFailed;
    std::memcpy(page_file, page, kWebPageBufferSize);
    return result;
}

}  // namespace

bool ReadPageReply(std::span<const std::uint8_t> bytes, char* page_file, std::int32_t* result) {
    // The path must end within the field: one of 256 bytes or more does not fit the caller's
    // buffer, and cutting it would name another file.
    if (bytes.size() < web_rpc::kPageSize ||
        std::memchr(bytes.data(), '\0', web_rpc::kPageSize) == nullptr) {
        return false;
    }
    web_rpc::Page page{};
    if (!web_rpc::DecodePageOut(bytes, &page, result)) return false;
    std::memcpy(page_file, page.data(), kWebPageBufferSize);
    return true;
}

std::int32_t CallWebLogin(const char* client_id, const char* password, char* page_file,
                          std::int32_t cmd_id) {
    if (client_id == nullptr || password == nullptr || page_file == nullptr) {
        return kWebCallMissingArgument;
    }
    return CallPageOperation(web_rpc::WebOp::kWebLogin,
                             web_rpc::EncodeWebLoginIn({client_id, password, cmd_id}), page_file);
}

std::int32_t CallWebLogout(const char* client_id, char* page_file) {
    if (client_id == nullptr || page_file == nullptr) return kWebCallMissingArgument;
    return CallPageOperation(web_rpc::WebOp::kWebLogout, web_rpc::EncodeTextIn(client_id),
                             page_file);
}

std::int32_t CallWebRunRequest(const char* request, char* page_file, const char* client_id) {
    if (request == nullptr || page_file == nullptr) return kWebCallMissingArgument;
    return CallPageOperation(web_rpc::WebOp::kWebRunRequest,
                             web_rpc::EncodeWebRunRequestIn({request, client_id ? client_id : ""}),
                             page_file);
}

std::int32_t CallWebReportForm(std::int32_t form, char* page_file, const char* client_id) {
    if (form <= 0 || page_file == nullptr) return kWebCallMissingArgument;
    return CallPageOperation(web_rpc::WebOp::kWebReportForm,
                             web_rpc::EncodeWebReportFormIn({form, client_id ? client_id : ""}),
                             page_file);
}

std::int32_t CallWebLookupSite(const char* site) {
    if (site == nullptr) return kWebCallMissingArgument;
    Bytes out;
    if (const std::int32_t failed =
            CallOperation(web_rpc::WebOp::kWebLookupSite, web_rpc::EncodeTextIn(site), &out);
        failed != 0) {
        return failed;
    }
    std::int32_t node = 0;
    if (!web_rpc::DecodeLongOut(out, &node)) return kWebCallFailed;
    return node;
}

}  // namespace webext
