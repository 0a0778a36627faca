#pragma once
// The two evaluations the connection resolver runs for a connection: the rules by site, port,
// user and time, and the keyword rules by the requested URL. Only the rules whose bit is set in
// the mask given are tried, in index order (allow rules first); the first that matches decides.

#include <cstdint>
#include <string_view>

namespace engine {

enum RuleVerdict : int {
    kRuleAllowed = 0,   // an allow rule matched
    kNoRuleMatched = 1,
    kRuleBlocked = 2,   // a block rule matched
};

// Connection flag bits that choose the port the rules see (set by the web and news recognisers):
// with kNamedPortFlag set, a news group is evaluated as port 119 and a web host as port 80.
inline constexpr uint32_t kNamedPortFlag = 0x20;

// TCP (4) and UDP (5) connections between a local end and a remote one. The matching rule's
// index is written to `rule_index`.
int EvaluateRules(uint32_t source, uint32_t destination, uint16_t type, uint16_t port,
                  uint32_t flags, uint32_t mask, uint32_t* rule_index);

// The keyword rules against the remote site's name and the URL, for any connection type.
int EvaluateUrlRules(uint32_t source, uint32_t destination, std::string_view url,
                     uint32_t* rule_index, uint32_t mask);

}  // namespace engine
