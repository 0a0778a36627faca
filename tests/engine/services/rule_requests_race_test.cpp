// GetRules from several consoles at once while another thread changes the rules: every reply is
// a whole, consistent rule set, taken at one moment.

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/rules/rule.h"
#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_table.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetRules = 2;
constexpr int kRules = 5;

// Rule i named "<i>:<k>" with k members.
engine::RuleRecord Record(int i, int k, std::string& name_storage) {
    console::RuleInfo info;
    name_storage = std::to_string(i) + ":" + std::to_string(k);
    std::memcpy(info.name.data(), name_storage.data(), name_storage.size());
    return {info, "", ""};
}

std::vector<std::uint32_t> MembersOf(int k) {
    std::vector<std::uint32_t> members;
    for (int m = 1; m <= k; ++m) members.push_back(static_cast<std::uint32_t>(m));
    return members;
}

// Changes rule i to k members under one hold of the rules lock, as the rule requests do.
void SetRule(int i, int k) {
    engine::RuleTable& rules = engine::Rules();
    engine::RulesGuard guard(rules.lock());
    std::string name;
    const engine::RuleRecord record = Record(i, k, name);
    const int index = rules.Set(i, &record);
    const std::vector<std::uint32_t> members = MembersOf(k);
    rules.SetUserList(index, members.data(), static_cast<int>(members.size()));
}

// Checks one reply: five rules, each in its place, each with as many members as its name says.
// The stream is read whole (the frame breaks are the server's business here).
void CheckReply(const Bytes& stream) {
    const Bytes text = Joined(ReplyFrames(stream, 2));
    ASSERT_GE(text.size(), 2u);
    ASSERT_EQ(std::string(text.begin(), text.begin() + 2), "5:");
    std::size_t at = 2;
    for (int i = 0; i < kRules; ++i) {
        ASSERT_GE(text.size(), at + 142);
        const std::string name(reinterpret_cast<const char*>(&text[at + 106]));
        at += 140 + 2;  // the block, the lone NULs of the message and the rule text
        ASSERT_EQ(name.substr(0, name.find(':')), std::to_string(i));
        const int k = std::stoi(name.substr(name.find(':') + 1));
        const std::size_t colon = std::find(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), ':') - text.begin();
        ASSERT_EQ(std::stoul(std::string(text.begin() + static_cast<std::ptrdiff_t>(at),
                                         text.begin() + static_cast<std::ptrdiff_t>(colon)),
                             nullptr, 16),
                  static_cast<unsigned long>(k));
        at = colon + 1;
        for (int m = 1; m <= k; ++m) {
            const std::string member = Hex(static_cast<std::uint32_t>(m), ',');
            ASSERT_EQ(std::string(text.begin() + static_cast<std::ptrdiff_t>(at),
                                  text.begin() + static_cast<std::ptrdiff_t>(at + member.size())),
                      member);
            at += member.size();
        }
    }
    EXPECT_EQ(at, text.size());
}

TEST_F(RequestsTest, GetRulesRepliesAreWholeRuleSetsWhileTheRulesChange) {
    // The settings file cannot be written: the rules change in memory only, quickly.
    engine::RuleCallsSeam().SettingsFile = [this] { return machine_root_.ProgramDir() + "/missing/vtldata.ini"; };
    for (int i = 0; i < kRules; ++i) {
        std::string name;
        const int index = engine::Rules().Add(Record(i, 0, name));
        ASSERT_EQ(index, i);
        engine::Rules().SetUserList(index, nullptr, 0);
    }
    EnsureServer();

    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int round = 1; !stop; ++round) SetRule(round % kRules, (round * 37) % 300);
    });
    std::vector<std::thread> consoles;
    for (int c = 0; c < 4; ++c) {
        consoles.emplace_back([this] {
            for (int n = 0; n < 15; ++n) {
                Client client(port_);
                client.Send(Request(1, kGetRules));
                const Bytes reply = client.ReadToEnd();
                client.SendDone();
                CheckReply(reply);
            }
        });
    }
    for (std::thread& t : consoles) t.join();
    stop = true;
    changer.join();
}

}  // namespace
}  // namespace engine_test
