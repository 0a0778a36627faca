// VtlServInit: the start as the hosts call it, with the subnets from the registry.

#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_strings.h"
#include "engine/core/host_reports.h"
#include "engine/net/subnets_setup.h"

namespace engine {

int ServeInit(StatusCallback callback) {
    EngineInitBlock block{};
    block.text = nullptr;
    block.reserved_4 = 4;
    block.reserved_0 = 0;
    block.expire_days = 0;
    block.size_limit = -1;
    block.callback = callback;

    SubnetsResult subnets = SubnetsResult::kNotAllocated;
    if (StartEngine(&block) == 1) {
        std::string text;
        const bool present = ReadSubnetsValue(&text);
        subnets = SetSubnetsFromValue(present, text);
    }
    if (subnets == SubnetsResult::kNotAllocated) {
        StopEngine();
        // A refused load never registered the host's callback, yet the host must hear of it.
        if (RegisteredStatusCallback() == nullptr) RegisterStatusCallback(callback);
        ReportError(kMsgFailedToInitialize, NotifyFatal);
        return 0;
    }
    return subnets == SubnetsResult::kSet ? 1 : -1;
}

}  // namespace engine
