#pragma once
// One blocking rule as the engine holds it: the RuleInfo, its block message, its text (site
// pattern or keyword, lower-cased), its member list and whether it is enabled.
//
// A rule without a stored member list is disabled: it is kept, listed and stored, but no
// evaluation, mask or message lookup sees it. An empty list (count 0) is a list: such a rule is
// enabled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/console/rule_info.h"

namespace engine {

struct Rule {
    console::RuleInfo info;
    std::string message;  // empty: none
    std::string text;     // site pattern or keyword (types 2 and 4); empty: none
    // EndpointIDs and user-group ids, sorted by CompareRuleMembers; or, for a range rule, pairs of
    // IPv4 addresses (low, high) in memory form, in the order given.
    std::vector<uint32_t> members;
    bool enabled = false;
};

// What callers hand in to add or change a rule: the record, its message and, for the text types,
// its text. The texts are copied.
struct RuleRecord {
    console::RuleInfo info;
    std::string_view message;
    std::string_view text;
};

// Member order: user-group ids (bit 31 clear, bits 16-30 all ones) come first, by value; any two
// other values compare by their machine number (low 16 bits) only, so that every user of one
// machine is found by a search for any of them. True when a sorts before b.
bool CompareRuleMembers(uint32_t a, uint32_t b);

// The redirect script a block message that is a web address becomes (the text begins with the
// seven characters "http://" in any letter case); other texts are returned as they are.
std::string RedirectMessage(std::string_view message);

}  // namespace engine
