#include "engine/rules/rule_matching.h"

#include <algorithm>
#include <cctype>

#include "common/user_groups/address_order.h"
#include "engine/rules/rule_calls.h"

namespace engine {
namespace {

// Matches from the start of `name`: see MatchWildcard.
bool MatchFromHere(std::string_view name, std::string_view pattern) {
    size_t i = 0;
    for (;; ++i) {
        if (i == pattern.size()) return i == name.size();
        if (pattern[i] == '*') return true;
        if (i == name.size() || name[i] != pattern[i]) return false;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerCopy(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = Lower(c);
    return lower;
}

}  // namespace

bool MatchWildcard(std::string_view name, std::string_view pattern) {
    if (pattern.empty() || pattern.front() != '*') return MatchFromHere(name, pattern);
    const std::string_view rest = pattern.substr(1);
    for (size_t start = 0; start <= name.size(); ++start) {
        if (MatchFromHere(name.substr(start), rest)) return true;
    }
    return false;
}

void DecodeUrlForKeywords(std::string_view url, std::string& out) {
    out.clear();
    out.reserve(url.size() + 1);
    for (size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%' && i + 2 < url.size()) {
            const int high = HexDigit(url[i + 1]);
            const int low = HexDigit(url[i + 2]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        out.push_back(Lower(c));
    }
}

bool MatchRuleTarget(const Rule& rule, uint32_t remote, uint16_t port) {
    const RuleCalls& calls = RuleCallsSeam();
    switch (rule.info.type) {
        case console::kRuleAnySite:
            return true;
        case console::kRuleSiteAddress:
            return calls.GetIDAddress(remote) == rule.info.ValueAddress();
        case console::kRuleSitePattern:
            // The pattern is kept in lower case, so the name is compared in lower case too: a
            // site learned as "WWW.Example.COM" is the site "*.example.com" names.
            return !rule.text.empty() &&
                   MatchWildcard(LowerCopy(calls.GetSiteName(remote)), rule.text);
        case console::kRuleCategory: {
            const uint32_t category = calls.GetIDCategory(remote);
            if (port == 0 && static_cast<int32_t>(category) < 0) return true;
            return (category & 0xFF) == rule.info.ValueNumber();
        }
        case console::kRuleRatingLevel:
            return calls.GetCategoryRating(calls.GetIDCategory(remote)) ==
                   rule.info.ValueNumber();
        default:  // keyword rules match only URLs
            return false;
    }
}

bool MatchRuleUsers(const Rule& rule, uint32_t id, uint32_t group, bool exclusive) {
    if (group == kNodeFilterGroup) return false;
    const std::vector<uint32_t>& members = rule.members;
    const bool found = std::binary_search(members.begin(), members.end(), id, CompareRuleMembers);
    if (found && !exclusive) return true;
    // A listed group covers its members in either mode, also a machine that an exclusive list
    // names: turning a list into its complement (which lists the group's machines) then keeps
    // the machines the rule covers.
    const bool group_hit = group != 0 && std::binary_search(members.begin(), members.end(), group,
                                                            CompareRuleMembers);
    if (group_hit) return true;
    return exclusive && !found;
}

bool MatchRuleRange(const Rule& rule, uint32_t address) {
    const std::vector<uint32_t>& pairs = rule.members;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (user_groups::AddressInRange(pairs[i], pairs[i + 1], address)) return true;
    }
    return false;
}

bool MatchRuleUrlText(const Rule& rule, std::string_view site_name, std::string_view url) {
    if (rule.info.type != console::kRuleKeyword || rule.text.empty()) return false;
    return site_name.find(rule.text) != std::string_view::npos ||
           url.find(rule.text) != std::string_view::npos;
}

}  // namespace engine
