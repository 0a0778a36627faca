// The rules of the console logins as plain tables: which request a login lets through, how the
// login records go idle and are replaced, and what a login other than the administrator's may
// ask of a report.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/console_login.h"
#include "engine/services/login_guesses.h"
#include "engine/services/report_limits.h"
#include "platform/runtime/clock.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace engine_test {
namespace {

constexpr std::uint32_t kAdministrator = 0xFFFFFFFF;
constexpr std::uint32_t kGroupG = 0x7FFF0002;
constexpr std::uint32_t kGroupH = 0x7FFF0005;
constexpr std::int64_t kSecond = platform::runtime::kTicksPerSecond;
constexpr std::int64_t kLongest = engine::kLongestLockout * kSecond;

TEST(ConsoleAccessFor, LoginIsFreeReadsNeedALoginChangesTheAdministrators) {
    struct Case {
        std::uint16_t code;
        std::optional<std::uint32_t> login;
        int expected;
    };
    const std::optional<std::uint32_t> none;
    std::vector<Case> cases;
    for (const auto& login : {none, std::optional<std::uint32_t>(0),
                              std::optional<std::uint32_t>(kGroupG),
                              std::optional<std::uint32_t>(kAdministrator)}) {
        const bool any = login.has_value();
        const bool administrator = login == kAdministrator;
        cases.push_back({6, login, 0});                            // Login
        for (const std::uint16_t read : {1, 2, 7, 8, 9, 12, 14, 17, 19, 20, 22, 24}) {
            cases.push_back({read, login, any ? 0 : 17});
        }
        for (const std::uint16_t change : {3, 4, 5, 10, 11, 13, 15, 16, 18, 21, 23}) {
            cases.push_back({change, login, administrator ? 0 : 17});  // 16: OpenSession
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ConsoleAccessFor(c.code, c.login), c.expected)
            << "code " << c.code << " login " << (c.login ? std::to_string(*c.login) : "none");
    }
}

TEST(ConsoleLoginRecords, ARecordLivesWhileUsedAndGoesWhenIdleTooLong) {
    engine::ConsoleLoginRecords records;
    records.SetIdleLimit(60);
    const std::uint32_t a = 0x0A4F0001;
    const std::uint32_t b = 0x0A4F0002;
    EXPECT_EQ(records.Find(a, 0), std::nullopt);

    records.Record(a, kGroupG, 0);
    EXPECT_EQ(records.Find(a, 60 * kSecond), kGroupG) << "idle exactly the limit";
    EXPECT_EQ(records.Find(b, 60 * kSecond), std::nullopt) << "another address has nothing";
    records.Touch(a, 60 * kSecond);
    EXPECT_EQ(records.Find(a, 120 * kSecond), kGroupG) << "the use moved the idle time";
    EXPECT_EQ(records.Find(a, 120 * kSecond + 1), std::nullopt);
    EXPECT_EQ(records.Size(), 0u) << "the idle record was dropped";

    // A later login replaces the group.
    records.Record(a, kGroupG, 200 * kSecond);
    records.Record(a, kAdministrator, 210 * kSecond);
    EXPECT_EQ(records.Find(a, 210 * kSecond), kAdministrator);
    EXPECT_EQ(records.Size(), 1u);

    // A login sweeps the records of peers gone idle.
    records.Record(b, 0, 300 * kSecond);
    EXPECT_EQ(records.Size(), 1u);
    EXPECT_EQ(records.Find(b, 300 * kSecond), 0u);

    records.SetIdleLimit(-5);
    EXPECT_EQ(records.IdleLimit(), 0);
    EXPECT_EQ(records.Find(b, 300 * kSecond), 0u);
    EXPECT_EQ(records.Find(b, 300 * kSecond + 1), std::nullopt);
}

// Five wrong passwords within ten minutes lock an address out for a minute, each later lockout
// twice as long up to an hour; a right password, or an hour of quiet after a lockout, forgets it.
TEST(LoginGuesses, FiveWrongWithinTenMinutesLockOutForDoublingTimes) {
    using Verdict = engine::LoginGuesses::Verdict;
    engine::LoginGuesses guesses;
    const std::string a = "10.79.0.1";
    const std::string b = "10.79.0.2";
    std::int64_t now = 1000 * kSecond;

    // Four wrong, then a fifth just past ten minutes after the first: no lockout.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(guesses.Wrong(a, now + i * kSecond));
    EXPECT_FALSE(guesses.Wrong(a, now + 601 * kSecond));
    EXPECT_EQ(guesses.Check(a, now + 601 * kSecond), Verdict::kTry);
    // The fifth within ten minutes of four others locks.
    now += 700 * kSecond;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(guesses.Wrong(a, now));
    EXPECT_TRUE(guesses.Wrong(a, now));
    EXPECT_EQ(guesses.Check(a, now), Verdict::kFirstRefusal);
    EXPECT_EQ(guesses.Check(a, now + 59 * kSecond), Verdict::kRefused);
    EXPECT_EQ(guesses.Check(b, now), Verdict::kTry) << "another address";
    EXPECT_EQ(guesses.Check(a, now + 60 * kSecond), Verdict::kTry);

    // Each further lockout lasts twice the last, at most an hour.
    std::vector<std::int64_t> lockouts;
    now += 60 * kSecond;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(guesses.Wrong(a, now)) << round;
        ASSERT_TRUE(guesses.Wrong(a, now)) << round;
        const std::int64_t lockout = guesses.LockoutSeconds(a);
        lockouts.push_back(lockout);
        EXPECT_EQ(guesses.Check(a, now + lockout * kSecond - 1), Verdict::kFirstRefusal) << round;
        EXPECT_EQ(guesses.Check(a, now + lockout * kSecond), Verdict::kTry) << round;
        now += lockout * kSecond;
    }
    EXPECT_EQ(lockouts, (std::vector<std::int64_t>{120, 240, 480, 960, 1920, 3600, 3600, 3600}));

    // A right password forgets the address: the next lockout is a minute again.
    guesses.Right(a);
    for (int i = 0; i < 4; ++i) guesses.Wrong(a, now);
    ASSERT_TRUE(guesses.Wrong(a, now));
    EXPECT_EQ(guesses.LockoutSeconds(a), 60);

    // So does an hour without a wrong password after a lockout ended.
    now += 60 * kSecond + kLongest + kSecond;
    EXPECT_EQ(guesses.Check(b, now), Verdict::kTry);
    EXPECT_EQ(guesses.Size(), 0u);
}

// Machines 3 and 4 are in G, 8 in H; 9 in no group.
class ReportLimitTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        machine_root_.WriteSettings(
            "[UserGroups]\r\n7fff0002=\r\n7fff0005=\r\n"
            "[UserGroup7fff0002]\r\nUsers=3,4,\r\nnUsers=2\r\n"
            "[UserGroup7fff0005]\r\nUsers=8,\r\nnUsers=1\r\n");
    }

    test_support::ScopedCurrentDirectory current_directory_{machine_root_.ProgramDir()};
};

TEST_F(ReportLimitTest, RefusedNarrowedOrUnchangedByLoginAndRequest) {
    enum Outcome { kUnchanged, kNarrowed, kRefused };
    struct Case {
        std::uint32_t login;
        std::uint32_t break_by;
        std::uint32_t traffic_value;
        std::uint32_t node_id;
        std::vector<std::uint32_t> nodes;
        Outcome outcome;
    };
    const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> g = {kGroupG};
    const std::vector<std::uint32_t> h = {kGroupH};
    const Case cases[] = {
        // The administrator asks anything.
        {kAdministrator, 8, 6, 0, none, kUnchanged},
        {kAdministrator, 8, 0, 0, none, kUnchanged},
        {kAdministrator, 3, 0, 0x00010009, h, kUnchanged},
        // The global read-only access: everything but the login events.
        {0, 8, 6, 0, none, kRefused},
        {0, 8, 0, 0, none, kRefused},
        {0, 8, 4, 0, none, kUnchanged},
        {0, 3, 0, 0, none, kUnchanged},
        {0, 1, 0, 0x00010009, h, kUnchanged},
        // A user group: its own nodes only.
        {kGroupG, 8, 6, 0, none, kRefused},
        {kGroupG, 8, 0, 0, g, kRefused},
        {kGroupG, 8, 4, 0, none, kNarrowed},
        {kGroupG, 3, 0, 0, none, kRefused},
        {kGroupG, 3, 0, 0, g, kRefused},
        {kGroupG, 1, 0, 0, none, kNarrowed},
        {kGroupG, 1, 0, 0, g, kNarrowed},
        {kGroupG, 1, 0, 0, h, kRefused},
        {kGroupG, 1, 0, 0, {kGroupG, kGroupG}, kRefused},
        {kGroupG, 1, 0, 0, {kGroupG, kGroupH}, kRefused},
        {kGroupG, 11, 0, 0, none, kNarrowed},
        {kGroupG, 2, 0, kGroupG, none, kNarrowed},
        {kGroupG, 2, 0, kGroupH, none, kRefused},
        {kGroupG, 7, 0, 0x80000017, none, kNarrowed},  // a remote site
        {kGroupG, 7, 0, 0x00010003, none, kNarrowed},  // machine 3 (user 1) is in G
        {kGroupG, 7, 0, 0x00000004, g, kNarrowed},     // machine 4 is in G
        {kGroupG, 7, 0, 0x00010008, none, kRefused},   // machine 8 is in H
        {kGroupG, 7, 0, 0x00000009, none, kRefused},   // machine 9 is in no group
        {kGroupH, 7, 0, 0x00010008, none, kNarrowed},
        {kGroupH, 7, 0, 0x00010003, none, kRefused},
    };
    for (const Case& c : cases) {
        console::ReportParams params;
        params.CmdID = 32817;
        params.BreakBy = c.break_by;
        params.TrafficValue = c.traffic_value;
        params.NodeID = c.node_id;
        params.NodeIds = c.nodes;
        params.NodeCount = static_cast<std::uint32_t>(c.nodes.size());
        const console::ReportParams before = params;
        const int result = engine::LimitReportForLogin(c.login, &params);
        const std::string what = "login " + std::to_string(c.login) + " BreakBy " +
                                 std::to_string(c.break_by) + " TrafficValue " +
                                 std::to_string(c.traffic_value) + " NodeID " +
                                 std::to_string(c.node_id) + " nodes " +
                                 std::to_string(c.nodes.size());
        switch (c.outcome) {
        case kUnchanged:
            EXPECT_EQ(result, 0) << what;
            EXPECT_EQ(params, before) << what;
            break;
        case kNarrowed: {
            EXPECT_EQ(result, 0) << what;
            console::ReportParams narrowed = before;
            narrowed.NodeIds = {c.login};
            narrowed.NodeCount = 1;
            EXPECT_EQ(params, narrowed) << what;
            break;
        }
        case kRefused:
            EXPECT_EQ(result, 17) << what;
            EXPECT_EQ(params, before) << what;
            break;
        }
    }
}

}  // namespace
}  // namespace engine_test
