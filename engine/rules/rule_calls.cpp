#include "engine/rules/rule_calls.h"

#include "engine/categories/category_table.h"
#include "engine/categories/engine_settings_file.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/groups/group_membership.h"
#include "engine/rules/rule_masks.h"

namespace engine {

// Parts not yet wired in answer as an engine without them would: no identities.
RuleCalls DefaultRuleCalls() {
    RuleCalls calls;
    calls.SettingsFile = [] {
        const std::string& path = Settings().SettingsFile;
        return path.empty() ? std::string(kEngineSettingsFile) : path;
    };
    calls.ReportWarning = [](unsigned message_id) { ReportError(message_id, NotifyWarning); };
    calls.TimeNow = [] { return GetTimeNow(); };
    calls.ResolveCategory = [](uint32_t category) {
        return EngineCategoryTable().Resolve(category);
    };
    calls.GetCategoryRating = [](uint32_t category) -> uint32_t {
        return EngineCategoryTable().GetRating(category);
    };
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
    calls.EngineConnectionTable = []() -> ConnectionTable* { return &Tables().connections(); };
    calls.CachedRuleMask = [](uint32_t id) { return Tables().rule_masks().GetRuleMask(id); };
    calls.ClearRuleMaskCache = [] { Tables().rule_masks().Clear(); };
    return calls;
}

RuleCalls& RuleCallsSeam() {
    static RuleCalls calls = DefaultRuleCalls();
    return calls;
}

}  // namespace engine
