#pragma once
// Matching one rule against one connection end. The rule-taking functions are called with the
// rules lock held; the identity and category look-ups they make take their own locks after it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/identity/endpoint_id.h"
#include "engine/rules/rule.h"

namespace engine {

// kNodeFilterGroup (endpoint_id.h): its members are never covered through a member list.

// Site-name patterns: a pattern that does not begin with "*" must match from the first character
// of the name, one that does may match from any position. Characters are compared as they are
// until the pattern ends (the name must end there too) or until a "*" in the pattern, which
// accepts whatever follows; so "*" alone matches every name, the empty one included, and in
// "a*b" the "b" is never compared.
bool MatchWildcard(std::string_view name, std::string_view pattern);

// The URL as keyword rules see it: "%" and two hexadecimal digits become the byte they give, and
// every byte is lower-cased.
void DecodeUrlForKeywords(std::string_view url, std::string& out);

// Whether the rule's site condition holds for the remote end (types 0-3 and 5; keyword rules
// are matched only against URLs). `port` 0 lets a category rule cover a site whose category
// value is negative.
bool MatchRuleTarget(const Rule& rule, uint32_t remote, uint16_t port);

// Whether the member list covers the local end `id` of group `group`: never for the node-filter
// group; otherwise a listed machine (any user of it) or a listed group covers it, and with the
// exclusive flag a listed machine is the one not covered; a listed group covers its members in
// either mode.
bool MatchRuleUsers(const Rule& rule, uint32_t id, uint32_t group, bool exclusive);

// Whether an address (memory form) lies in one of the rule's (low, high) pairs, the pairs and
// the address compared from the first octet on.
bool MatchRuleRange(const Rule& rule, uint32_t address);

// A keyword rule's test: its text occurs in the remote site's lower-cased name or in the decoded
// URL.
bool MatchRuleUrlText(const Rule& rule, std::string_view site_name, std::string_view url);

}  // namespace engine
