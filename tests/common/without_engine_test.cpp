// The pieces the console, the administration program and the diagnostics program share with the
// engine, used as such a program uses them: this program links the small libraries alone, with
// neither the engine (vtldata_core) nor the restart program (vtl_restart), so each call below
// proves its library stands without them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/mail/mail_text.h"
#include "common/mail/smtp_reply.h"
#include "common/user_groups/address_order.h"
#include "common/user_groups/engine_settings_file.h"
#include "common/user_groups/group_membership.h"
#include "common/user_groups/node_address.h"
#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"
#include "include/capture/recording_format.h"
#include "include/console/console_port.h"
#include "include/console/next_token.h"
#include "include/console/report_normalizers.h"
#include "include/console/rule_info.h"
#include "include/vtldata/subnets_text.h"
#include "restart/monitor_service/backup_settings.h"
#include "restart/monitor_service/monitor_service.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace {

TEST(WithoutTheEngine, a_console_client_speaks_the_protocol) {
    EXPECT_EQ(console::ConsoleClientPort(), console::kConsolePort);
    {
        const console::ScopedConsoleClientPort test_port(50000);
        EXPECT_EQ(console::ConsoleClientPort(), 50000);
    }
    EXPECT_EQ(console::ConsoleClientPort(), 16233);

    std::string reply = "7fff0001,Lab;";
    char* cursor = reply.data();
    std::size_t remaining = reply.size();
    char* token = nullptr;
    char delimiter = 0;
    ASSERT_EQ(console::NextToken(&cursor, &remaining, &token, &delimiter), 8);
    EXPECT_STREQ(token, "7fff0001");
    EXPECT_EQ(delimiter, ',');
    ASSERT_EQ(console::NextToken(&cursor, &remaining, &token, &delimiter), 3);
    EXPECT_STREQ(token, "Lab");

    console::RuleInfo rule;
    rule.type = console::kRuleSiteAddress;
    rule.value = {10, 1, 2, 3};
    rule.schedule[1][4] = 0x01;  // Monday 8:00 to 8:15
    std::memcpy(rule.name.data(), "Lunch", 5);
    const auto bytes = rule.ToBytes();
    EXPECT_EQ(bytes[console::rule_info_offset::kType], 1);
    const console::RuleInfo back = console::RuleInfo::FromBytes(bytes);
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_TRUE(console::IsTimeBlocked(back.schedule[1].data(), 8, 14));
    EXPECT_FALSE(console::IsTimeBlocked(back.schedule[1].data(), 8, 15));

    console::ReportParams params;
    params.BreakBy = 12;
    params.BaseCode = 9;
    console::NormalizeReportParams(&params);
    EXPECT_EQ(params.BaseCode, 5u);
}

TEST(WithoutTheEngine, the_diagnostics_program_writes_subnets_and_recordings) {
    Subnet lan{};
    const uint8_t address[4] = {192, 168, 1, 10};
    const uint8_t mask[4] = {255, 255, 255, 0};
    std::memcpy(&lan.address, address, 4);
    std::memcpy(&lan.mask, mask, 4);
    const std::vector<Subnet> list = {lan, Subnet{0, 0, vtldata::kDetectSubnetsFlag}};
    const std::string value = vtldata::FormatSubnetsText(list);
    EXPECT_EQ(value, "0:a01a8c0:ffffff,666:0:0");
    const std::vector<Subnet> read = vtldata::ParseSubnetsText(value);
    ASSERT_EQ(read.size(), 2u);

    const std::vector<uint8_t> header = capture::EncodeRecordingHeader(read);
    ASSERT_EQ(header.size(), capture::kRecordingHeaderHeadSize + 2 * capture::kRecordedSubnetSize);
    const std::vector<Subnet> recorded = capture::DecodeRecordedSubnets(
        std::span<const uint8_t>(header).subspan(capture::kRecordingHeaderHeadSize));
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].address, lan.address);
    EXPECT_EQ(recorded[1].flag, vtldata::kDetectSubnetsFlag);
    EXPECT_EQ(capture::EncodeBlockItemHead(16, 0)[8], 16);
}

TEST(WithoutTheEngine, mail_of_a_program_of_its_own) {
    const test_support::ScopedTimeZone zone("UTC0");
    EXPECT_EQ(mail::FormatMailDate(86400 + 3661), "Fri, 02 Jan 1970 01:01:01 UTC");
    EXPECT_EQ(mail::MakeMessageId(86400).substr(0, 13), "010270000000.");
    EXPECT_FALSE(mail::FormatMailDate().empty());
    EXPECT_FALSE(mail::MakeMessageId().empty());
    EXPECT_EQ(mail::EncodeQuotedPrintable("a=b "), "a=3Db=20");
    EXPECT_EQ(mail::ReplyCode("250-hello\r\n250 ok\r\n"), 250);
}

TEST(WithoutTheEngine, the_administration_program_keeps_user_groups_with_its_own_node_addresses) {
    test_support::TempDir program_dir;
    const test_support::ScopedCurrentDirectory current(program_dir.Path());
    const uint32_t lab = user_groups::SetUserGroup(0, "Lab");
    ASSERT_EQ(lab, user_groups::kFirstUserGroup);
    ASSERT_TRUE(user_groups::SetUserGroupHasIPRange(lab, 1));
    const uint32_t range[] = {user_groups::StoredAddress(10, 1, 2, 0),
                              user_groups::StoredAddress(10, 1, 2, 255)};
    ASSERT_TRUE(user_groups::SetUserGroupMembers(lab, range));
    EXPECT_NE(test_support::ReadFile(program_dir.Join("vtldata.ini")).find("[UserGroup7fff0001]"),
              std::string::npos);
    EXPECT_EQ(std::string(user_groups::kEngineSettingsFile), ".\\vtldata.ini");
    EXPECT_EQ(user_groups::GetUserGroupCount(), 1);
    EXPECT_EQ(user_groups::ReadUserGroupMembers(lab), std::vector<uint32_t>(range, range + 2));

    // Machine 3 at 10.1.2.3 is in the range once the program answers for its nodes.
    EXPECT_EQ(user_groups::FindUserGroup(3), 0u);
    user_groups::SetNodeAddressCall([](uint32_t id) {
        return id == 3 ? user_groups::StoredAddress(10, 1, 2, 3) : 0u;
    });
    EXPECT_EQ(user_groups::FindUserGroup(3), lab);
    EXPECT_TRUE(user_groups::IsUserGroupMember(3, range, true));
    user_groups::SetNodeAddressCall({});
    EXPECT_EQ(user_groups::NewUserGroupId({lab}), lab + 1);
}

TEST(WithoutTheEngine, the_administration_program_controls_the_monitor_service) {
    test_support::TempDir program_dir;
    const test_support::ScopedCurrentDirectory current(program_dir.Path());
    restart_test::FakeMonitorService service = restart_test::StoppedService();
    EXPECT_EQ(restart::QueryMonitorServiceState(service), platform::scm::kServiceStopped);
    EXPECT_TRUE(restart::WaitForMonitorServiceStop(service));
    EXPECT_TRUE(restart::StartMonitorService(service));
    EXPECT_EQ(restart::QueryMonitorServiceState(service), platform::scm::kServiceRunning);
    EXPECT_EQ(restart::ServiceFailureText(1066, 3), "Failed to initialize database.");
    EXPECT_EQ(restart::ReadBackupMode(program_dir.Join("vtldata.ini")), restart::kCopyBackup);
    EXPECT_EQ(restart::ReadBackupDirectory(program_dir.Join("vtldata.ini"), "/p"), "/p\\Backup");
}

}  // namespace
