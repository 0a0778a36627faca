#pragma once
// A machine root with vtldata.ini, an empty rule table and a small world of nodes behind the
// calls the rules make (user groups, identities, categories), so that a test sets up exactly
// the nodes and groups it needs.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/rules/rule.h"
#include "engine/rules/rule_calls.h"
#include "include/console/rule_info.h"
#include "tests/support/machine_root.h"

namespace rules_test {

using console::kRuleAnySite;
using console::kRuleCategory;
using console::kRuleInfoSize;
using console::kRuleKeyword;
using console::kRuleRatingLevel;
using console::kRuleSiteAddress;
using console::kRuleSitePattern;
using console::RuleInfo;

// IPv4 address in memory form (first octet in the lowest byte).
uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d);

// A remote site ID and a local machine ID with its user.
constexpr uint32_t Site(uint32_t number) { return 0x80000000u | number; }
constexpr uint32_t Machine(uint32_t machine, uint32_t user = 0) { return (user << 16) | machine; }

struct World {
    std::map<uint32_t, uint32_t> addresses;    // EndpointID -> address
    std::map<uint32_t, std::string> names;     // EndpointID -> site name
    std::map<uint32_t, uint32_t> categories;   // EndpointID -> category value
    std::map<uint32_t, uint32_t> ratings;      // category -> rating level
    std::map<uint32_t, uint32_t> groups;       // machine number -> user group
    std::map<uint32_t, uint32_t> aliases;      // category -> the category it stands for
    std::vector<uint32_t> machines;            // known machine IDs with their last users
    std::vector<unsigned> warnings;            // messages reported to the host
    uint32_t now = 0;                          // TimeNow; 0: the clock in force
    int cache_clears = 0;
};

class RulesTest : public test_support::MachineRootTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A record of the given kind with every quarter hour of every day active.
    static RuleInfo Info(bool allow, int32_t type, uint32_t value = 0);
    static void ActiveAllWeek(RuleInfo& info);

    // Adds a rule and sets its member list; returns its index.
    int AddRule(const RuleInfo& info, std::vector<uint32_t> members, std::string text = {},
                std::string message = {});

    std::string SettingsText() const;

    World world_;
};

}  // namespace rules_test
