// Two analysis threads evaluate keyword rules on different URLs at once while a console thread
// changes another rule and rebuilds the masks: each thread gets the verdict of its own URL.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/rules/rule_evaluation.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/rules/rules_fixture.h"

namespace rules_test {
namespace {

using namespace engine;

class RuleRace : public RulesTest {};

TEST_F(RuleRace, EachThreadGetsTheVerdictOfItsOwnUrl) {
    world_.now = 1000;
    const uint32_t ann = Machine(1, 1);
    const uint32_t bob = Machine(2, 2);
    const uint32_t site = Site(1);
    world_.names[site] = "www.example.com";
    AddRule(Info(true, kRuleKeyword), {ann, bob}, "beta");    // 0: allows
    AddRule(Info(false, kRuleKeyword), {ann, bob}, "alpha");  // 1: blocks
    AddRule(Info(false, kRuleAnySite), {Machine(9)});         // 2: changed meanwhile
    UpdateRuleMasks();

    constexpr int kRounds = 3000;
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    const auto evaluate = [&](uint32_t local, const std::string& keyword, int expected_result,
                              uint32_t expected_index) {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i) {
            // Lengths vary so that each thread's decode buffer grows while the other decodes.
            const std::string url = "/" + std::string(static_cast<size_t>(i % 97) * 7, 'x') +
                                    "/%2E" + keyword + "/" + std::to_string(i);
            uint32_t index = 99;
            const int result = EvaluateUrlRules(local, site, url, &index, GetUrlRuleMask());
            if (result != expected_result || index != expected_index) ++wrong;
        }
    };
    std::thread blocked(evaluate, ann, "ALPHA", kRuleBlocked, 1u);
    std::thread allowed(evaluate, bob, "Beta", kRuleAllowed, 0u);
    std::thread console([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
            const uint32_t member = Machine(static_cast<uint32_t>(10 + i % 5));
            Rules().SetUserList(2, &member, 1);
            UpdateRuleMasks();
        }
    });
    go.store(true);
    blocked.join();
    allowed.join();
    console.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace rules_test
