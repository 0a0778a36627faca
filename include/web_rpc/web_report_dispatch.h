#pragma once
// The server side of WebReportRpc: unmarshals a call, runs the server's operation and marshals
// its answer. A server plugs its operations in and registers DispatchWebReportRpc with its
// platform::rpc::Server.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_status.h"

namespace web_rpc {

struct WebReportOperations {
    std::function<std::int32_t(const std::string& text)> WebPing;
    std::function<std::int32_t(const std::string& client_id, const std::string& password,
                               Page& page, std::int32_t cmd_id)>
        WebLogin;
    std::function<std::int32_t(const std::string& client_id, Page& page)> WebLogout;
    std::function<std::int32_t(const std::string& request, Page& page,
                               const std::string& client_id)>
        WebRunRequest;
    std::function<std::int32_t(std::int32_t form, Page& page, const std::string& client_id)>
        WebReportForm;
    std::function<std::int32_t(const std::string& site)> WebLookupSite;
};

// kOk with the out bytes; kProcedureOutOfRange for an operation number above 5 or one the
// server left empty, kBadStubData for in bytes that do not unmarshal.
platform::rpc::Status DispatchWebReportRpc(const WebReportOperations& operations,
                                           std::uint16_t opnum,
                                           std::span<const std::uint8_t> in,
                                           std::vector<std::uint8_t>* out);

}  // namespace web_rpc
