#include "engine/rules/rule_evaluation.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_matching.h"
#include "engine/rules/rule_table.h"

namespace engine {
namespace {

constexpr uint16_t kTcp = 4;
constexpr uint16_t kUdp = 5;
constexpr size_t kMaxSiteNameChars = 39;

bool IsRemote(uint32_t id) { return (id & 0x80000000u) != 0; }

// The local end and the remote one; false when both ends are local, none is, or the local end
// is no node.
bool PickEnds(uint32_t source, uint32_t destination, uint32_t* local, uint32_t* remote) {
    if (IsRemote(source) == IsRemote(destination)) return false;
    *local = IsRemote(source) ? destination : source;
    *remote = IsRemote(source) ? source : destination;
    return *local != 0;
}

// The local end's test, with its group and address found before the rules lock was taken.
bool MatchLocalEnd(const Rule& rule, uint32_t local, uint32_t group, uint32_t address) {
    if (rule.info.IsRange()) return MatchRuleRange(rule, address);
    return MatchRuleUsers(rule, local, group, rule.info.IsExclusive());
}

int Decide(const Rule& rule, size_t index, uint32_t* rule_index) {
    if (rule_index != nullptr) *rule_index = static_cast<uint32_t>(index);
    return rule.info.IsAllow() ? kRuleAllowed : kRuleBlocked;
}

bool InMask(uint32_t mask, size_t index) { return index < 32 && ((mask >> index) & 1) != 0; }

}  // namespace

int EvaluateRules(uint32_t source, uint32_t destination, uint16_t type, uint16_t port,
                  uint32_t flags, uint32_t mask, uint32_t* rule_index) {
    if (type != kTcp && type != kUdp) return kNoRuleMatched;
    uint32_t local = 0;
    uint32_t remote = 0;
    if (!PickEnds(source, destination, &local, &remote)) return kNoRuleMatched;
    const RuleCalls& calls = RuleCallsSeam();
    const uint32_t group = calls.FindUserGroup(local);
    const uint32_t address = calls.GetIDAddress(local);

    uint16_t effective_port = port;
    if ((flags & kNamedPortFlag) != 0) {
        if ((flags & 0x1) != 0) {
            effective_port = 119;
        } else if ((flags & 0x2) != 0) {
            effective_port = 80;
        }
    }

    RuleTable& table = Rules();
    RulesGuard guard(table.lock());
    const auto& rules = table.rules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = *rules[i];
        if (!InMask(mask, i) || !rule.enabled) continue;
        if (rule.info.port != 0 && rule.info.port != effective_port) continue;
        if (!MatchRuleTarget(rule, remote, effective_port)) continue;
        if (!MatchLocalEnd(rule, local, group, address)) continue;
        return Decide(rule, i, rule_index);
    }
    return kNoRuleMatched;
}

int EvaluateUrlRules(uint32_t source, uint32_t destination, std::string_view url,
                     uint32_t* rule_index, uint32_t mask) {
    uint32_t local = 0;
    uint32_t remote = 0;
    if (!PickEnds(source, destination, &local, &remote)) return kNoRuleMatched;
    const RuleCalls& calls = RuleCallsSeam();
    const uint32_t group = calls.FindUserGroup(local);
    const uint32_t address = calls.GetIDAddress(local);

    // Each analysis thread decodes into a buffer of its own, kept between calls: the decode runs
    // outside the rules lock, so one shared buffer would let two threads write it at once.
    thread_local std::string decoded;
    try {
        DecodeUrlForKeywords(url, decoded);
    } catch (const std::bad_alloc&) {
        return kNoRuleMatched;
    }

    RuleTable& table = Rules();
    RulesGuard guard(table.lock());
    std::string site;
    bool site_read = false;
    const auto& rules = table.rules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = *rules[i];
        if (!InMask(mask, i) || !rule.enabled) continue;
        if (rule.info.type != console::kRuleKeyword) continue;
        if (!site_read) {
            site = calls.GetSiteName(remote);
            if (site.size() > kMaxSiteNameChars) site.resize(kMaxSiteNameChars);
            for (char& c : site) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            site_read = true;
        }
        if (!MatchRuleUrlText(rule, site, decoded)) continue;
        if (!MatchLocalEnd(rule, local, group, address)) continue;
        return Decide(rule, i, rule_index);
    }
    return kNoRuleMatched;
}

}  // namespace engine
