#include "engine/services/services_seam.h"

#include "engine/core/engine_state.h"
#include "engine/services/console_server.h"
#include "engine/services/web_rpc_server.h"

namespace engine {

ServicesCalls DefaultServicesCalls() {
    ServicesCalls calls;
    calls.GetRPC = GetRPC;
    calls.StartLPC = StartLPC;
    calls.StopLPC = StopLPC;
    return calls;
}

ServicesCalls& ServicesSeam() {
    static ServicesCalls calls = DefaultServicesCalls();
    return calls;
}

}  // namespace engine
