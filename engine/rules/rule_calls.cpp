#include "engine/rules/rule_calls.h"

#include "engine/categories/engine_settings_file.h"
#include "engine/groups/group_membership.h"
#include "engine/rules/rule_masks.h"
#include "platform/runtime/clock.h"

namespace engine {

// Parts not yet wired in answer as an engine without them would: no identities, no categories
// beyond their own number, no connection table and no cache.
RuleCalls DefaultRuleCalls() {
    RuleCalls calls;
    calls.SettingsFile = [] { return std::string(kEngineSettingsFile); };
    calls.ReportWarning = [](unsigned) {};
    calls.TimeNow = [] {
        return static_cast<uint32_t>(platform::runtime::SystemTimeAsUnixSeconds());
    };
    calls.ResolveCategory = [](uint32_t category) { return category < 128 ? category : 0u; };
    calls.GetCategoryRating = [](uint32_t) { return 0u; };
    calls.FindUserGroup = [](uint32_t id) { return FindUserGroup(id); };
    calls.GetIDAddress = [](uint32_t) { return 0u; };
    calls.GetSiteName = [](uint32_t) { return std::string(); };
    calls.GetIDCategory = [](uint32_t) { return 0u; };
    calls.ComplementMachineList = [](const uint32_t*, size_t, uint32_t*, size_t) -> size_t {
        return 0;
    };
    calls.GetNodeIDCached = [](uint32_t, const uint8_t*, PreloadCache*) { return 0u; };
    calls.GetSiteID = [](std::string_view, PreloadCache*) { return 0u; };
    calls.GetNewsGroupID = [](std::string_view) { return 0u; };
    calls.GetIPXNodeID = [](const uint8_t*, uint32_t) { return 0u; };
    calls.EngineConnectionTable = []() -> ConnectionTable* { return nullptr; };
    calls.CachedRuleMask = [](uint32_t id) { return GetRuleMaskForID(id); };
    calls.ClearRuleMaskCache = [] {};
    return calls;
}

RuleCalls& RuleCallsSeam() {
    static RuleCalls calls = DefaultRuleCalls();
    return calls;
}

}  // namespace engine
