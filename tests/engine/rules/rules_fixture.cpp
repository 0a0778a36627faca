#include "tests/engine/rules/rules_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/rules/rule_table.h"
#include "platform/runtime/clock.h"
#include "tests/support/temp_dir.h"

namespace rules_test {

using namespace engine;

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t octets[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, octets, sizeof address);
    return address;
}

void RulesTest::SetUp() {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    ResetRules();
    RuleCalls& calls = RuleCallsSeam();
    calls = DefaultRuleCalls();
    const std::string settings = machine_root_.SettingsFile();
    World* w = &world_;
    calls.SettingsFile = [settings] { return settings; };
    calls.ReportWarning = [w](unsigned id) { w->warnings.push_back(id); };
    calls.TimeNow = [w] {
        return w->now != 0 ? w->now
                           : static_cast<uint32_t>(platform::runtime::SystemTimeAsUnixSeconds());
    };
    calls.ResolveCategory = [w](uint32_t n) {
        if (n >= 128) return 0u;
        const auto it = w->aliases.find(n);
        return it == w->aliases.end() ? n : it->second;
    };
    calls.GetCategoryRating = [w](uint32_t n) {
        if (n & 0x80) return 0u;
        const auto it = w->ratings.find(n & 0xFF);
        return it == w->ratings.end() ? 0u : it->second;
    };
    calls.FindUserGroup = [w](uint32_t id) {
        const auto it = w->groups.find(id & 0xFFFF);
        return (id & 0x80000000u) == 0 && it != w->groups.end() ? it->second : 0u;
    };
    calls.GetIDAddress = [w](uint32_t id) {
        auto it = w->addresses.find(id);
        if (it == w->addresses.end() && (id & 0x80000000u) == 0) it = w->addresses.find(id & 0xFFFF);
        return it == w->addresses.end() ? 0u : it->second;
    };
    calls.GetSiteName = [w](uint32_t id) {
        const auto it = w->names.find(id);
        return it == w->names.end() ? std::string() : it->second;
    };
    calls.GetIDCategory = [w](uint32_t id) {
        const auto it = w->categories.find(id);
        return it == w->categories.end() ? 0u : it->second;
    };
    calls.ComplementMachineList = [w](const uint32_t* list, size_t count, uint32_t* out,
                                      size_t size) {
        size_t produced = 0;
        const auto produce = [&](uint32_t id) {
            if (produced < size) out[produced] = id;
            ++produced;
        };
        for (uint32_t machine : w->machines) {
            const bool named = std::any_of(list, list + count, [&](uint32_t e) {
                return (e & 0xFFFF0000u) != 0x7FFF0000u && (e & 0xFFFF) == (machine & 0xFFFF);
            });
            if (!named) produce(machine);
        }
        for (size_t i = 0; i < count; ++i) {
            if ((list[i] & 0xFFFF0000u) == 0x7FFF0000u) produce(list[i]);
        }
        return produced;
    };
    calls.ClearRuleMaskCache = [w] { ++w->cache_clears; };
}

void RulesTest::TearDown() {
    RuleCallsSeam() = DefaultRuleCalls();
    ResetRules();
}

void RulesTest::ActiveAllWeek(RuleInfo& info) {
    for (auto& day : info.schedule) day.fill(0xFF);
}

RuleInfo RulesTest::Info(bool allow, int32_t type, uint32_t value) {
    RuleInfo info;
    info.allow = allow ? 1 : 0;
    info.type = type;
    info.SetValueNumber(value);
    ActiveAllWeek(info);
    return info;
}

int RulesTest::AddRule(const RuleInfo& info, std::vector<uint32_t> members, std::string text,
                       std::string message) {
    const int index = Rules().Add(RuleRecord{info, message, text});
    EXPECT_GE(index, 0);
    if (index >= 0) {
        EXPECT_TRUE(Rules().SetUserList(index, members.data(), static_cast<int>(members.size())));
    }
    return index;
}

std::string RulesTest::SettingsText() const {
    return test_support::ReadFile(machine_root_.SettingsFile());
}

}  // namespace rules_test
