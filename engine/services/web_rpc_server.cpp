#include "engine/services/web_rpc_server.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/services/login_guesses.h"
#include "engine/services/profile_numbers.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_page_handover.h"
#include "engine/services/web_operations.h"
#include "engine/services/web_pages.h"
#include "engine/services/web_report_page.h"
#include "engine/services/web_server_start.h"
#include "include/web_rpc/web_report_dispatch.h"
#include "platform/profile/profile.h"
#include "platform/rpc/rpc_server.h"

namespace engine {
namespace {

namespace rpc = platform::rpc;

struct LpcState {
    std::mutex lock;
    std::shared_ptr<rpc::Server> server;
    std::function<bool(uid_t)> admit;
};

LpcState& State() {
    static LpcState* state = new LpcState;  // the RPC thread may outlive static destruction
    return *state;
}

void LogStatus(const char* format, rpc::Status status) {
    char line[96];
    std::snprintf(line, sizeof line, format, status);
    WriteLog(line);
}

web_rpc::WebReportOperations EngineOperations() {
    web_rpc::WebReportOperations ops;
    ops.WebPing = WebPing;
    // Every page goes to the web server's account as the call answers it.
    ops.WebLogin = [](const std::string& client_id, const std::string& password,
                      web_rpc::Page& page, std::int32_t cmd_id) {
        return HandPageOver(WebLogin(client_id, password, page, cmd_id), page);
    };
    ops.WebLogout = [](const std::string& client_id, web_rpc::Page& page) {
        return HandPageOver(WebLogout(client_id, page), page);
    };
    ops.WebRunRequest = [](const std::string& request, web_rpc::Page& page,
                           const std::string& client_id) {
        return HandPageOver(WebRunRequest(request, page, client_id), page);
    };
    ops.WebReportForm = [](std::int32_t form, web_rpc::Page& page, const std::string& client_id) {
        return HandPageOver(WebReportForm(form, page, client_id), page);
    };
    ops.WebLookupSite = WebLookupSite;
    return ops;
}

}  // namespace

void SetWebRpcAdmit(std::function<bool(uid_t)> admit) {
    std::lock_guard<std::mutex> hold(State().lock);
    State().admit = std::move(admit);
}

int StartLPC() {
    TheWebLoginList().Clear();
    ForgetStartedWebServer();
    ForgetLoginGuesses();
    TheWebLoginList().SetIdleLimit(platform::profile::Profile(EngineSettingsPath())
                                       .GetInt("VTLDATA", "WebLoginIdle", kDefaultWebLoginIdle));
    StartWebServer(StopEvent());

    auto server = std::make_shared<rpc::Server>();
    {
        // Set up under the lock, so that StopLPC finds either no server or a listening one.
        LpcState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (StopEvent().IsSet()) return 0;
        if (const rpc::Status status = server->UseEndpoint(web_rpc::kEndpoint); status != rpc::kOk) {
            LogStatus("RpcServerUseProtseqEp returned 0x%x", status);
            return 1;
        }
        // Besides the engine's own user and root, the web server's account, which vtlweb runs
        // as once it has bound its port.
        const std::optional<uid_t> web_account = StartWebPageHandover(server->EndpointFile());
        if (state.admit) {
            server->SetAdmit(state.admit);
        } else {
            server->SetAdmit([own = ::geteuid(), web_account](uid_t uid) {
                return uid == 0 || uid == own || (web_account && uid == *web_account);
            });
        }
        const web_rpc::WebReportOperations ops = EngineOperations();
        const rpc::Status registered = server->RegisterInterface(
            web_rpc::kWebReportRpcInterface,
            [ops](std::uint16_t opnum, std::span<const std::uint8_t> in,
                  std::vector<std::uint8_t>* out) {
                return web_rpc::DispatchWebReportRpc(ops, opnum, in, out);
            });
        if (registered != rpc::kOk) {
            LogStatus("RpcServerRegisterIf returned 0x%x", registered);
            return 2;
        }
        if (const rpc::Status status = server->Listen(kWebRpcMaxCalls); status != rpc::kOk) {
            LogStatus("RpcServerListen returned: 0x%x", status);
            return 3;
        }
        state.server = server;
    }
    const rpc::Status waited = server->WaitListen();
    {
        std::lock_guard<std::mutex> hold(State().lock);
        if (State().server == server) State().server.reset();
    }
    if (waited != rpc::kOk) {
        LogStatus("RpcMgmtWaitServerListen returned: 0x%x", waited);
        return 4;
    }
    return 0;
}

void StopLPC() {
    {
        LpcState& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.server && state.server->StopListening() == rpc::kOk) {
            state.server->UnregisterAll();
        }
    }
    TheWebLoginList().Clear();
    StopStartedWebServer();
}

}  // namespace engine
