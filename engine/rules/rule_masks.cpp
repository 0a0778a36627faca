#include "engine/rules/rule_masks.h"

#include <algorithm>
#include <ctime>

#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_matching.h"
#include "engine/rules/rule_table.h"

namespace engine {
namespace {

// Only the first 32 rules have a bit.
size_t MaskedRuleCount(const RuleTable& table) { return std::min<size_t>(table.rules().size(), 32); }

}  // namespace

void UpdateRuleMasks() {
    RuleTable& table = Rules();
    table.rules_changed.store(false);
    {
        RulesGuard guard(table.lock());
        RuleCallsSeam().ClearRuleMaskCache();
        uint32_t keywords = 0;
        for (size_t i = 0; i < MaskedRuleCount(table); ++i) {
            const Rule& rule = *table.rules()[i];
            if (rule.enabled && rule.info.type == console::kRuleKeyword) keywords |= 1u << i;
        }
        table.keyword_mask.store(keywords);
        UpdateRuleTimeMask();
    }
    table.rule_state_time.store(RuleCallsSeam().TimeNow());
}

void UpdateRuleTimeMask() {
    RuleTable& table = Rules();
    RulesGuard guard(table.lock());
    const time_t now = static_cast<time_t>(RuleCallsSeam().TimeNow());
    struct tm local {};
    localtime_r(&now, &local);
    uint32_t mask = 0;
    for (size_t i = 0; i < MaskedRuleCount(table); ++i) {
        const Rule& rule = *table.rules()[i];
        if (!rule.enabled) continue;
        // A plain rule with an empty list covers nobody; an exclusive one covers everybody.
        if (rule.members.empty() && !rule.info.IsExclusive()) continue;
        if (console::IsTimeBlocked(rule.info.schedule[static_cast<size_t>(local.tm_wday)].data(),
                          local.tm_hour, local.tm_min)) {
            mask |= 1u << i;
        }
    }
    table.time_mask.store(mask);
}

uint32_t GetTimeRuleMask() { return Rules().time_mask.load(std::memory_order_relaxed); }

uint32_t GetUrlRuleMask() { return Rules().keyword_mask.load(std::memory_order_relaxed); }

uint32_t GetRuleMaskForID(uint32_t id) {
    const RuleCalls& calls = RuleCallsSeam();
    const bool remote = (id & 0x80000000u) != 0;
    // The groups are read from the settings file and the address from the identity tables before
    // the rules lock is taken.
    const uint32_t group = remote ? 0 : calls.FindUserGroup(id);
    const uint32_t address = remote ? 0 : calls.GetIDAddress(id);

    RuleTable& table = Rules();
    RulesGuard guard(table.lock());
    uint32_t mask = 0;
    for (size_t i = 0; i < MaskedRuleCount(table); ++i) {
        const Rule& rule = *table.rules()[i];
        if (!rule.enabled) continue;
        bool applies;
        if (remote) {
            applies = MatchRuleTarget(rule, id, 0);
        } else if (rule.info.IsRange()) {
            applies = MatchRuleRange(rule, address);
        } else {
            applies = MatchRuleUsers(rule, id, group, rule.info.IsExclusive());
        }
        if (applies) mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
