#include "include/web_rpc/web_report_dispatch.h"

namespace web_rpc {

namespace rpc = platform::rpc;

rpc::Status DispatchWebReportRpc(const WebReportOperations& ops, std::uint16_t opnum,
                                 std::span<const std::uint8_t> in, std::vector<std::uint8_t>* out) {
    Page page{};
    switch (static_cast<WebOp>(opnum)) {
    case WebOp::kWebPing: {
        std::string text;
        if (!ops.WebPing) return rpc::kProcedureOutOfRange;
        if (!DecodeTextIn(in, &text)) return rpc::kBadStubData;
        *out = EncodeLongOut(ops.WebPing(text));
        return rpc::kOk;
    }
    case WebOp::kWebLogin: {
        WebLoginIn args;
        if (!ops.WebLogin) return rpc::kProcedureOutOfRange;
        if (!DecodeWebLoginIn(in, &args)) return rpc::kBadStubData;
        const std::int32_t result = ops.WebLogin(args.client_id, args.password, page, args.cmd_id);
        *out = EncodePageOut(page, result);
        return rpc::kOk;
    }
    case WebOp::kWebLogout: {
        std::string client_id;
        if (!ops.WebLogout) return rpc::kProcedureOutOfRange;
        if (!DecodeTextIn(in, &client_id)) return rpc::kBadStubData;
        const std::int32_t result = ops.WebLogout(client_id, page);
        *out = EncodePageOut(page, result);
        return rpc::kOk;
    }
    case WebOp::kWebRunRequest: {
        WebRunRequestIn args;
        if (!ops.WebRunRequest) return rpc::kProcedureOutOfRange;
        if (!DecodeWebRunRequestIn(in, &args)) return rpc::kBadStubData;
        const std::int32_t result = ops.WebRunRequest(args.request, page, args.client_id);
        *out = EncodePageOut(page, result);
        return rpc::kOk;
    }
    case WebOp::kWebReportForm: {
        WebReportFormIn args;
        if (!ops.WebReportForm) return rpc::kProcedureOutOfRange;
        if (!DecodeWebReportFormIn(in, &args)) return rpc::kBadStubData;
        const std::int32_t result = ops.WebReportForm(args.form, page, args.client_id);
        *out = EncodePageOut(page, result);
        return rpc::kOk;
    }
    case WebOp::kWebLookupSite: {
        std::string site;
        if (!ops.WebLookupSite) return rpc::kProcedureOutOfRange;
        if (!DecodeTextIn(in, &site)) return rpc::kBadStubData;
        *out = EncodeLongOut(ops.WebLookupSite(site));
        return rpc::kOk;
    }
    }
    return rpc::kProcedureOutOfRange;
}

}  // namespace web_rpc
