// The time and keyword masks follow the quarter hour of the clock in force and the rules.

#include "engine/rules/rule_masks.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time_now.h"
#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_table.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;
namespace rt = platform::runtime;

// Monday 2001-01-01 00:00:00 UTC.
constexpr int64_t kMonday = 978307200;
constexpr int kMonday_ = 1;

void SetQuarterHour(RuleInfo& info, int day, int hour, int minute) {
    const int m = hour * 60 + minute;
    info.schedule[static_cast<size_t>(day)][static_cast<size_t>(m / 120)] |=
        static_cast<uint8_t>(1u << ((m / 15) % 8));
}

class RuleMasks : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        clock_ = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kMonday));
        scoped_ = std::make_unique<rt::ScopedClock>(clock_);
        // The engine's own reading of the time, under the fake clock.
        RuleCallsSeam().TimeNow = DefaultRuleCalls().TimeNow;
        ForgetTimeNow();
    }
    void TearDown() override {
        scoped_.reset();
        RulesTest::TearDown();
    }

    // Moves the clock forward to hour:minute of the given day after Monday.
    void At(int hour, int minute, int day = 0) {
        const int64_t target = kMonday + day * 86400 + hour * 3600 + minute * 60;
        const int64_t now = rt::SystemTimeAsUnixSeconds();
        ASSERT_GE(target, now);
        clock_->Advance((target - now) * rt::kTicksPerSecond);
    }

    std::shared_ptr<rt::FakeClock> clock_;
    std::unique_ptr<rt::ScopedClock> scoped_;
};

TEST_F(RuleMasks, StartEmptyAndFollowTheQuarterHour) {
    RuleInfo nine = Info(false, kRuleAnySite);
    nine.schedule = {};
    SetQuarterHour(nine, kMonday_, 9, 0);
    SetQuarterHour(nine, kMonday_, 9, 30);
    AddRule(nine, {Machine(1)});                                // 0: Monday 9:00 and 9:30
    AddRule(Info(false, kRuleAnySite), {Machine(1)});           // 1: always
    AddRule(Info(false, kRuleAnySite), {});                     // 2: covers nobody
    Rules().Add(RuleRecord{Info(false, kRuleAnySite), "", ""});  // 3: disabled
    RuleInfo everybody = Info(false, kRuleKeyword);
    everybody.exclusive = 1;
    AddRule(everybody, {}, "casino");                           // 4: exclusive, covers everybody
    EXPECT_EQ(GetTimeRuleMask(), 0u);
    EXPECT_EQ(GetUrlRuleMask(), 0u);

    struct Case {
        int day, hour, minute;
        uint32_t mask;
    };
    const Case cases[] = {
        {0, 8, 59, 0b10010}, {0, 9, 0, 0b10011},  {0, 9, 14, 0b10011}, {0, 9, 15, 0b10010},
        {0, 9, 29, 0b10010}, {0, 9, 44, 0b10011}, {0, 9, 45, 0b10010},
        {1, 9, 0, 0b10010},  // Tuesday
    };
    for (const Case& c : cases) {
        At(c.hour, c.minute, c.day);
        UpdateRuleTimeMask();
        EXPECT_EQ(GetTimeRuleMask(), c.mask) << "day " << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(RuleMasks, FollowTheLocalTime) {
    ::setenv("TZ", "XST-2", 1);  // two hours ahead of UTC
    ::tzset();
    RuleInfo nine = Info(false, kRuleAnySite);
    nine.schedule = {};
    SetQuarterHour(nine, kMonday_, 9, 0);
    AddRule(nine, {Machine(1)});
    At(7, 5);
    UpdateRuleTimeMask();
    EXPECT_EQ(GetTimeRuleMask(), 1u);
    At(9, 5);
    UpdateRuleTimeMask();
    EXPECT_EQ(GetTimeRuleMask(), 0u);
}

TEST_F(RuleMasks, UpdateRuleMasksFollowsRuleChanges) {
    At(10, 0);
    AddRule(Info(false, kRuleKeyword), {Machine(1)}, "casino");  // 0
    const int later = Rules().Add(RuleRecord{Info(false, kRuleAnySite), "", ""});  // 1
    SetRulesChanged();
    EXPECT_TRUE(RulesChanged());
    UpdateRuleMasks();
    EXPECT_FALSE(RulesChanged());
    EXPECT_EQ(GetUrlRuleMask(), 0b01u);
    EXPECT_EQ(GetTimeRuleMask(), 0b01u);
    EXPECT_EQ(RuleStateTime(), static_cast<uint32_t>(kMonday + 10 * 3600));
    EXPECT_EQ(world_.cache_clears, 1);

    const uint32_t member = Machine(2);
    Rules().SetUserList(later, &member, 1);
    EXPECT_EQ(GetTimeRuleMask(), 0b01u) << "nothing moves before the masks are rebuilt";
    At(10, 1);
    UpdateRuleMasks();
    EXPECT_EQ(GetTimeRuleMask(), 0b11u);
    EXPECT_EQ(RuleStateTime(), static_cast<uint32_t>(kMonday + 10 * 3600 + 60));
    EXPECT_EQ(world_.cache_clears, 2);

    Rules().Delete(0);
    UpdateRuleMasks();
    EXPECT_EQ(GetUrlRuleMask(), 0u);
    EXPECT_EQ(GetTimeRuleMask(), 0b1u);
}

}  // namespace
}  // namespace rules_test
