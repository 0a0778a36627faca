#include "engine/rules/rule_calls.h"

#include "common/user_groups/engine_settings_file.h"
#include "common/user_groups/group_membership.h"
#include "engine/categories/category_table.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/rules/rule_masks.h"

namespace engine {

RuleCalls DefaultRuleCalls() {
    RuleCalls calls;
    calls.SettingsFile = [] {
        const std::string& path = Settings().SettingsFile;
        return path.empty() ? std::string(user_groups::kEngineSettingsFile) : path;
    };
    calls.ReportWarning = [](unsigned message_id) { ReportError(message_id, NotifyWarning); };
    calls.TimeNow = [] { return GetTimeNow(); };
    calls.ResolveCategory = [](uint32_t category) {
        return EngineCategoryTable().Resolve(category);
    };
    calls.GetCategoryRating = [](uint32_t category) -> uint32_t {
        return EngineCategoryTable().GetRating(category);
    };
    calls.FindUserGroup = [](uint32_t id) { return user_groups::FindUserGroup(id); };
    calls.GetIDAddress = [](uint32_t id) { return Identities().GetIDAddress(id); };
    calls.GetSiteName = [](uint32_t id) {
        char machine[40] = {};
        if (!Identities().GetIDNames(id, nullptr, 0, machine, sizeof machine)) return std::string();
        return std::string(machine);
    };
    calls.GetIDCategory = [](uint32_t id) { return Identities().GetIDCategory(id); };
    calls.ComplementMachineList = [](const uint32_t* list, size_t count, uint32_t* out,
                                     size_t size) {
        return Identities().ComplementMachineList(list, count, out, size);
    };
    calls.GetNodeIDCached = [](uint32_t address, const uint8_t* mac, PreloadCache* cache) {
        return Identities().GetNodeIDCached(address, mac, cache);
    };
    calls.GetSiteID = [](std::string_view name, PreloadCache* cache) {
        return Identities().GetSiteID(name, cache);
    };
    calls.GetNewsGroupID = [](std::string_view name) {
        return Identities().GetNewsGroupID(name);
    };
    calls.GetIPXNodeID = [](const uint8_t* mac, uint32_t network) {
        return Identities().GetIPXNodeID(mac, network);
    };
    calls.CachedRuleMask = [](uint32_t id) { return Tables().rule_masks().GetRuleMask(id); };
    calls.ClearRuleMaskCache = [] { Tables().rule_masks().Clear(); };
    return calls;
}

RuleCalls& RuleCallsSeam() {
    static RuleCalls calls = DefaultRuleCalls();
    return calls;
}

}  // namespace engine
