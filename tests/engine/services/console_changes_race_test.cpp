// A console changing a rule, the category ratings and a user group over and over, and applying
// the rules, while an engine thread does what the packet decoder does with that state: rebuilds
// the rule masks when the rules changed, reads the keyword mask, the rule and the ratings. The
// engine only ever sees one of the states the console set, and the last one in the end.

#include <atomic>
#include <string>
#include <thread>

#include "common/user_groups/user_groups.h"
#include "engine/categories/category_table.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kAddRule = 3;
constexpr std::uint16_t kSetRule = 4;
constexpr std::uint16_t kSetCategoryRatings = 13;
constexpr std::uint16_t kSetUserGroups = 15;
constexpr std::uint16_t kApplyRules = 24;

constexpr int kRounds = 40;
constexpr std::uint32_t kGroup = 0x7FFF0001;

// The data of AddRule and SetRule for a block rule of `type` (0 or 4), keyword "casino" for 4,
// without members.
Bytes RuleData(std::uint32_t index, std::int32_t type, const std::string& name) {
    Bytes block(140, 0);
    for (int i = 0; i < 4; ++i) block[14 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(type >> (8 * i));
    std::copy(name.begin(), name.end(), block.begin() + 106);
    return U32Be(index) + block + Text("") + Text(type == 4 ? "casino" : "") + Text("0:", false);
}

class ConsoleChangesRaceTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        machine_root_.WriteSettings("[UserGroups]\r\n7fff0001=\r\n[UserGroup7fff0001]\r\nName=Sales\r\n");
    }
    void TearDown() override {
        engine::EngineCategoryTable().SetRating(0, 0);
        RequestsTest::TearDown();
    }

    // One change request with its "ACK" first when it has one; the rest of the reply.
    Bytes Change(std::uint16_t code, const Bytes& data, bool acknowledged) {
        const Bytes reply = Exchange(code, data);
        if (!acknowledged) return reply;
        const Bytes ack = Reply(2, Text("ACK"));
        const auto split = reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), ack.size()));
        EXPECT_EQ(Bytes(reply.begin(), split), ack) << code;
        return Bytes(split, reply.end());
    }
};

TEST_F(ConsoleChangesRaceTest, TheEngineSeesOnlyStatesTheConsoleSetAndTheLastOneInTheEnd) {
    ASSERT_EQ(Change(kAddRule, RuleData(0, 0, "Plain"), true), Reply(3, Text("0")) + Reply(4, {}));
    ASSERT_EQ(Change(kAddRule, RuleData(0, 4, "Keyword"), true), Reply(3, Text("1")) + Reply(4, {}));
    engine::UpdateRuleMasks();

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread decoder([&] {
        engine::RuleTable& rules = engine::Rules();
        for (;;) {
            const bool last = stop;  // one pass more after the console has finished
            if (engine::RulesChanged()) engine::UpdateRuleMasks();
            const std::uint32_t keywords = rules.keyword_mask;
            if (keywords != 0 && keywords != 2) ++bad;
            {
                engine::RulesGuard guard(rules.lock());
                const engine::Rule* rule = rules.GetUnlocked(1);
                if (rule == nullptr || !rule->enabled ||
                    rule->text != (rule->info.type == 4 ? "casino" : "")) {
                    ++bad;
                }
            }
            const std::uint8_t rating = engine::EngineCategoryTable().GetRating(0);
            if (rating != 0 && rating != 1 && rating != 2) ++bad;
            if (last) break;
        }
    });

    for (int round = 0; round < kRounds; ++round) {
        const bool keyword = round % 2 == 1;
        EXPECT_EQ(Change(kSetRule, RuleData(1, keyword ? 4 : 0, "Changing"), true),
                  Reply(3, Text("1")) + Reply(4, {}));
        const std::string level = std::to_string(1 + round % 2);
        EXPECT_EQ(Change(kSetCategoryRatings, Text("1:0=" + level + ";", false), false),
                  Reply(2, Text("1")) + Reply(3, {}));
        const Bytes group = Text("1:7FFF0001=", false) + Text("Sales") + Text("0:1:", false) +
                            Text(Hex(static_cast<std::uint32_t>(round + 1), '='), false);
        EXPECT_EQ(Change(kSetUserGroups, group, true), Reply(3, U32Le(1)) + Reply(4, {}));
        EXPECT_EQ(Exchange(kApplyRules), Reply(2, Text("ACK")) + Reply(3, Text("0")) + Reply(4, {}));
    }
    stop = true;
    decoder.join();

    EXPECT_EQ(bad, 0);
    // The last round made rule 1 a keyword rule, rated category 0 at 2 and left the group one
    // member.
    EXPECT_EQ(engine::Rules().keyword_mask.load(), 2u);
    EXPECT_EQ(engine::EngineCategoryTable().GetRating(0), 2);
    EXPECT_EQ(machine_root_.Settings().GetString("Ratings", "Default").substr(0, 1), "2");
    EXPECT_EQ(user_groups::ReadUserGroupMembers(kGroup), std::vector<std::uint32_t>{kRounds});
}

}  // namespace
}  // namespace engine_test
