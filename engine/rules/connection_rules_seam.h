#pragma once
// Where the packet decoder meets the blocking rules: the rules-changed flag and the rule-state
// time that make it re-evaluate connections, the mask refreshes it runs, ResolveConnection, and
// the message of the rule that blocked a connection. The calls in force can be replaced (tests);
// the defaults are the blocking rules'.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class PreloadCache;

struct ConnectionRuleCalls {
    // Set by the console's ApplyRules; UpdateRuleMasks clears it.
    std::function<bool()> RulesChanged;
    std::function<void()> UpdateRuleMasks;
    std::function<void()> UpdateRuleTimeMask;
    // DBTime of the last UpdateRuleMasks: a connection resolved before it is evaluated again.
    std::function<uint32_t()> RuleStateTime;
    // ResolveConnection (slot of the cache's connection table when a cache is given, else of the
    // engine's; whether to give the ends their IDs; the frame's URL or null; the cache or null).
    // It takes the table's lock itself.
    std::function<void(int32_t slot, bool resolve_ids, const char* url, PreloadCache* cache)>
        ResolveConnection;
    // GetRuleMessage: the message of an enabled rule, or none.
    std::function<std::optional<std::string>(uint32_t rule_index)> GetRuleMessage;
};

ConnectionRuleCalls& ConnectionRulesSeam();
ConnectionRuleCalls DefaultConnectionRuleCalls();

}  // namespace engine
