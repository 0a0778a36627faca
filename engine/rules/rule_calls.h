#pragma once
// What the blocking rules ask of the engine's other parts: the settings file, the host report,
// the clock, the category table, the user groups, the identity tables and the engine's
// RuleMaskCache. The calls in force can be replaced (tests); the defaults
// are what the engine has built.
//
// Lock order: the identity and category calls may be made with the rules lock held (the rules
// lock comes first); FindUserGroup and GetIDAddress of a local end are made before it is taken.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PreloadCache;

struct RuleCalls {
    // ---- Engine spine
    // The path of vtldata.ini.
    std::function<std::string()> SettingsFile;
    // Reports a message identifier to the host as a warning.
    std::function<void(unsigned message_id)> ReportWarning;
    // The current DBTime.
    std::function<uint32_t()> TimeNow;

    // ---- Categories and user groups
    // CategoryTable::Resolve: the category an alias stands for.
    std::function<uint32_t(uint32_t category)> ResolveCategory;
    // CategoryTable::GetRating of a node's category value.
    std::function<uint32_t(uint32_t category)> GetCategoryRating;
    // The user group a node belongs to, 0 when none.
    std::function<uint32_t(uint32_t id)> FindUserGroup;

    // ---- Identity tables
    std::function<uint32_t(uint32_t id)> GetIDAddress;
    // The machine-name part of QsnGetIDNames (at most 39 characters); empty when unknown.
    std::function<std::string(uint32_t id)> GetSiteName;
    std::function<uint32_t(uint32_t id)> GetIDCategory;
    // Every known machine the list does not name (with its last user), then the list's groups;
    // writes at most `size` IDs and returns how many there are.
    std::function<size_t(const uint32_t* list, size_t count, uint32_t* out, size_t size)>
        ComplementMachineList;
    std::function<uint32_t(uint32_t address, const uint8_t* mac, PreloadCache* cache)>
        GetNodeIDCached;
    std::function<uint32_t(std::string_view name, PreloadCache* cache)> GetSiteID;
    std::function<uint32_t(std::string_view name)> GetNewsGroupID;
    std::function<uint32_t(const uint8_t* mac, uint32_t network)> GetIPXNodeID;

    // ---- Connection tables
    // RuleMaskCache::GetRuleMask and RuleMaskCache::Clear of the engine's cache.
    std::function<uint32_t(uint32_t id)> CachedRuleMask;
    std::function<void()> ClearRuleMaskCache;
};

RuleCalls& RuleCallsSeam();
RuleCalls DefaultRuleCalls();

}  // namespace engine
