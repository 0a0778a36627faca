// The rule exports of libVtlData.so, bound by name under the test host: the rules the engine
// loaded at its start, changed through the exports and kept in the settings file.

#include "include/vtldata/rule_exports.h"

#include "dblib/vtldbase_schema.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "include/capture/device_protocol.h"
#include "include/console/rule_info.h"
#include "platform/profile/profile_struct.h"
#include "tests/engine/host/engine_host.h"
#include "tests/support/capture/fake_capture_device.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

using engine_test::EngineHost;

template <typename F>
F Bind(EngineHost& host, const char* name) {
    return reinterpret_cast<F>(host.Find(name));
}

struct RuleExports {
    explicit RuleExports(EngineHost& host)
        : GetRuleCount(Bind<QsnGetRuleCountFunction>(host, "QsnGetRuleCount")),
          GetRule(Bind<QsnGetRuleFunction>(host, "QsnGetRule")),
          AddRule(Bind<QsnAddRuleFunction>(host, "QsnAddRule")),
          SetRule(Bind<QsnSetRuleFunction>(host, "QsnSetRule")),
          DeleteRule(Bind<QsnDeleteRuleFunction>(host, "QsnDeleteRule")),
          GetRuleUserList(Bind<QsnGetRuleUserListFunction>(host, "QsnGetRuleUserList")),
          SetRuleUserList(Bind<QsnSetRuleUserListFunction>(host, "QsnSetRuleUserList")),
          IsTimeBlocked(Bind<QsnIsTimeBlockedFunction>(host, "QsnIsTimeBlocked")) {}

    bool Bound() const {
        return GetRuleCount && GetRule && AddRule && SetRule && DeleteRule && GetRuleUserList &&
               SetRuleUserList && IsTimeBlocked;
    }

    QsnGetRuleCountFunction GetRuleCount;
    QsnGetRuleFunction GetRule;
    QsnAddRuleFunction AddRule;
    QsnSetRuleFunction SetRule;
    QsnDeleteRuleFunction DeleteRule;
    QsnGetRuleUserListFunction GetRuleUserList;
    QsnSetRuleUserListFunction SetRuleUserList;
    QsnIsTimeBlockedFunction IsTimeBlocked;
};

class RuleExportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        original_dir_ = std::filesystem::current_path();
        EngineHost::ClearReports();
        // The database as the database tools make it: the engine only opens its identity tables.
        ASSERT_EQ(dblib::CreateDatabase(root_.ProgramDir() + "/VTLDBASE.MDB"), platform::dao::kOk);
    }
    void TearDown() override {
        host_.Stop();
        host_.Unload();
        std::filesystem::current_path(original_dir_);
    }
    std::string Log() const { return test_support::ReadFile(root_.ProgramDir() + "/vtldata.log"); }

    test_support::ScopedMachineRoot root_;
    EngineHost host_;
    std::filesystem::path original_dir_;
};

console::RuleInfo Record(bool allow, int32_t type) {
    console::RuleInfo info;
    info.allow = allow ? 1 : 0;
    info.type = type;
    return info;
}

QsnRule Export(const console::RuleInfo& info, const char* message, const char* text) {
    QsnRule rule{};
    const auto bytes = info.ToBytes();
    std::memcpy(rule.info, bytes.data(), bytes.size());
    rule.message = message;
    rule.text = text;
    return rule;
}

TEST_F(RuleExportsTest, RulesLoadedAtTheStartAreChangedThroughTheExports) {
    root_.SetSetupString("Subnets", "0:1a8c0:ffffff");
    root_.WriteSettings(
        "[RuleInfo]\n"
        "0=" + platform::profile::EncodeStruct(Record(false, console::kRuleKeyword).ToBytes()) +
        "\n[RuleText]\n0=Poker\n"
        "[RuleMessage]\n0=http://intranet/\n"
        "[Rules]\n0=Rule0\n[Rule0]\nUserCount=2\n0=7;5;\n");
    // The machine serves its capture device, so the start reports nothing.
    test_support::FakeCaptureDevice device(capture::DeviceSocketPath());
    ASSERT_TRUE(device.Start());
    ASSERT_TRUE(host_.Load()) << host_.error();
    RuleExports qsn(host_);
    ASSERT_TRUE(qsn.Bound());
    ASSERT_EQ(host_.Start(), 1);
    while (Log().find("VTLDATA initialization done ") == std::string::npos) usleep(1000);

    ASSERT_EQ(qsn.GetRuleCount(), 1);
    QsnRule got{};
    ASSERT_EQ(qsn.GetRule(0, &got), 1);
    EXPECT_EQ(got.info[14], console::kRuleKeyword);
    EXPECT_STREQ(got.text, "poker");
    EXPECT_STREQ(got.message,
                 "<script language=\"javascript\">window.location.replace('http://intranet/');"
                 "</script>");
    uint32_t members[4] = {};
    EXPECT_EQ(qsn.GetRuleUserList(0, nullptr, 0), 2);
    EXPECT_EQ(qsn.GetRuleUserList(0, members, 4), 2);
    EXPECT_EQ(members[0], 7u);
    EXPECT_EQ(members[1], 5u);
    EXPECT_EQ(qsn.GetRule(1, &got), 0);
    EXPECT_EQ(qsn.GetRule(0, nullptr), 0);

    const QsnRule allow = Export(Record(true, console::kRuleAnySite), nullptr, nullptr);
    EXPECT_EQ(qsn.AddRule(&allow), 0);
    const uint32_t list[] = {9, 0x7FFF0001u};
    EXPECT_EQ(qsn.SetRuleUserList(0, list, 2), 1);
    EXPECT_EQ(qsn.GetRuleUserList(0, members, 4), 2);
    EXPECT_EQ(members[0], 0x7FFF0001u);
    EXPECT_EQ(qsn.AddRule(nullptr), -1);

    const QsnRule pattern = Export(Record(false, console::kRuleSitePattern), "Not here", "*.NET");
    EXPECT_EQ(qsn.SetRule(1, &pattern), 1);
    ASSERT_EQ(qsn.GetRule(1, &got), 1);
    EXPECT_STREQ(got.text, "*.net");
    EXPECT_STREQ(got.message, "Not here");
    EXPECT_EQ(qsn.SetRule(2, &pattern), -1);
    EXPECT_EQ(qsn.SetRule(1, nullptr), -1);

    const platform::profile::Profile settings = root_.Settings();
    EXPECT_EQ(settings.GetString("Rules", "0"), "Rule1");
    EXPECT_EQ(settings.GetString("Rules", "1"), "Rule0");
    EXPECT_EQ(settings.GetString("RuleText", "1"), "*.net");
    EXPECT_EQ(settings.GetString("Rule1", "0"), "2147418113;9;");

    EXPECT_EQ(qsn.DeleteRule(0), 1);
    EXPECT_EQ(qsn.DeleteRule(1), 0);
    EXPECT_EQ(qsn.GetRuleCount(), 1);
    EXPECT_EQ(settings.GetString("Rules", "0"), "Rule0");
    EXPECT_EQ(settings.GetString("Rules", "1", "none"), "none");
    EXPECT_TRUE(EngineHost::Reports().empty());
}

TEST_F(RuleExportsTest, IsTimeBlockedReadsOneDaysQuarterHours) {
    ASSERT_TRUE(host_.Load()) << host_.error();
    RuleExports qsn(host_);
    ASSERT_TRUE(qsn.Bound());
    std::array<uint8_t, 12> day{};
    EXPECT_EQ(qsn.IsTimeBlocked(nullptr, 0, 0), 0);
    day[0] = 0x01;
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 0, 0), 1);
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 0, 15), 0);
    day[11] = 0x80;
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 23, 59), 1);
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 23, 44), 0);
    day.fill(0xFF);
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 24, 0), 0);
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), 0, 60), 0);
    EXPECT_EQ(qsn.IsTimeBlocked(day.data(), -1, 0), 0);
}

}  // namespace
