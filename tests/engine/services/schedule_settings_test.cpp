// The scheduled reports of vtldata.ini: new ids, the req-%d keys of the report parameters with
// their node ids, reading them back, walking the list and removing a schedule.

#include "engine/services/schedule_settings.h"

#include <gtest/gtest.h>

#include "platform/profile/profile.h"
#include "tests/engine/services/services_fixture.h"

namespace engine_test {
namespace {

using console::ScheduleEntry;

constexpr char kFields[] = "32817 -604800:0:0 4 d0000 1 0 0 2:3:1 -1 0 0 10 0";

ScheduleEntry WeeklyReport(std::uint32_t id, std::uint32_t node_count) {
    ScheduleEntry e;
    e.Id = id;
    e.Type = 32817;
    e.Enable = 1;
    e.Title = "Weekly sites";
    e.Freq = 2;
    e.Date = -1;
    e.When = 480;
    e.Send = 1;
    e.szSend = "ops@example.com";
    e.Params.CmdID = 32817;
    e.Params.Since = -604800;
    e.Params.Flags = 4;
    e.Params.Options = 0xD0000;
    e.Params.BreakBy = 2;
    e.Params.SortOrder = 3;
    e.Params.ColorBy = 1;
    for (std::uint32_t i = 0; i < node_count; ++i) e.Params.NodeIds.push_back(0x7FFF0001 + i * 1000003);
    e.Params.NodeCount = node_count;
    return e;
}

class ScheduleSettings : public ServicesTest {
protected:
    platform::profile::Profile Ini() const { return machine_root_.Settings(); }
};

TEST_F(ScheduleSettings, a_new_schedule_gets_the_highest_listed_id_plus_one_and_is_listed) {
    WriteSettings("[ReportSchedule]\n3=\n7=\n");
    ScheduleEntry e = WeeklyReport(0, 0);
    ASSERT_TRUE(engine::WriteSchedule(&e));
    EXPECT_EQ(e.Id, 8u);
    EXPECT_EQ(Ini().GetKeys("ReportSchedule"), (std::vector<std::string>{"3", "7", "8"}));
    EXPECT_EQ(engine::CountSchedules(), 3u);
    EXPECT_EQ(Ini().GetSection("Report8"),
              (std::vector<std::string>{"Type=32817", "Enable=1", "Title=Weekly sites", "Freq=2",
                                        "Date=4294967295", "When=480", "Send=1",
                                        "szSend=ops@example.com",
                                        std::string("req-0=") + kFields + " 0"}));
    EXPECT_EQ(due_calls_, (std::vector<DueTableCall>{{"schedule", 8, true}}));

    ScheduleEntry back;
    back.Id = 8;
    ASSERT_TRUE(engine::ReadSchedule(&back));
    EXPECT_EQ(back, e);
}

TEST_F(ScheduleSettings, the_first_new_schedule_is_1_and_a_saved_one_keeps_its_id) {
    ScheduleEntry e = WeeklyReport(0, 0);
    ASSERT_TRUE(engine::WriteSchedule(&e));
    EXPECT_EQ(e.Id, 1u);
    e.Title = "Renamed";
    ASSERT_TRUE(engine::WriteSchedule(&e));
    EXPECT_EQ(e.Id, 1u);
    EXPECT_EQ(Ini().GetKeys("ReportSchedule"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Ini().GetString("Report1", "Title"), "Renamed");
    EXPECT_EQ(due_calls_, (std::vector<DueTableCall>{{"schedule", 1, true}, {"schedule", 1, false}}));
}

TEST_F(ScheduleSettings, a_hundred_node_ids_are_split_over_keys_and_read_back_in_order) {
    ScheduleEntry e = WeeklyReport(0, 100);
    ASSERT_TRUE(engine::WriteSchedule(&e));

    // Each key holds as many ids as fit in 255 characters; the next id would not have fitted.
    std::vector<std::uint32_t> stored;
    std::size_t piece = 0;
    for (;; ++piece) {
        const std::string key = "req-" + std::to_string(piece);
        const std::string text = Ini().GetString("Report1", key, "(none)");
        if (text == "(none)") break;
        EXPECT_LE(text.size(), 255u) << key;
        std::size_t pos = 0;
        if (piece == 0) {
            console::ReportParams fields;
            const console::ReportParamsScan scan = console::ParseReportParams(text, &fields);
            ASSERT_EQ(scan.fields, 18);
            EXPECT_EQ(fields.NodeCount, 100u);
            pos = scan.end;
        }
        std::uint32_t id = 0;
        while (console::ParseNodeId(text, &pos, &id)) stored.push_back(id);
        if (stored.size() < e.Params.NodeIds.size()) {
            EXPECT_GT(text.size() + console::FormatNodeId(e.Params.NodeIds[stored.size()]).size(), 255u)
                << key;
        }
    }
    EXPECT_GE(piece, 4u);
    EXPECT_EQ(stored, e.Params.NodeIds);

    ScheduleEntry back;
    back.Id = 1;
    ASSERT_TRUE(engine::ReadSchedule(&back));
    EXPECT_EQ(back.Params.NodeIds, e.Params.NodeIds);
    EXPECT_EQ(back, e);
}

TEST_F(ScheduleSettings, a_shorter_list_written_over_a_longer_one_leaves_keys_that_are_not_read) {
    ScheduleEntry e = WeeklyReport(0, 100);
    ASSERT_TRUE(engine::WriteSchedule(&e));
    e = WeeklyReport(1, 2);
    ASSERT_TRUE(engine::WriteSchedule(&e));
    EXPECT_NE(Ini().GetString("Report1", "req-1"), "");
    ScheduleEntry back;
    back.Id = 1;
    ASSERT_TRUE(engine::ReadSchedule(&back));
    EXPECT_EQ(back.Params.NodeIds, e.Params.NodeIds);
}

TEST_F(ScheduleSettings, stored_report_parameters_read_only_when_complete) {
    const std::string fields = kFields;
    struct Case {
        const char* what;
        std::string keys;
        bool read;
        std::vector<std::uint32_t> ids;
    };
    const Case cases[] = {
        {"no ids", "req-0=" + fields + " 0\n", true, {}},
        {"ids in req-0", "req-0=" + fields + " 2 5 6\n", true, {5, 6}},
        {"ids continued in req-1 and req-2", "req-0=" + fields + " 3 5\nreq-1= 6\nreq-2= 7\n", true,
         {5, 6, 7}},
        {"text after the last id", "req-0=" + fields + " 2 5 6 7\n", false, {}},
        {"text after the fields", "req-0=" + fields + " 0 x\n", false, {}},
        {"a word among the ids", "req-0=" + fields + " 2 5 x 6\n", false, {}},
        {"ids missing", "req-0=" + fields + " 3 5 6\n", false, {}},
        {"an empty key among the ids", "req-0=" + fields + " 2 5\nreq-1=\nreq-2= 6\n", true, {5, 6}},
        {"a count no list can hold", "req-0=" + fields + " 4294967295 5\n", false, {}},
        {"17 fields", "req-0=32817 -604800:0:0 4 d0000 1 0 0 2:3:1 -1 0 0 10 0\n", false, {}},
        {"no req-0", "Title=x\n", false, {}},
    };
    for (const Case& c : cases) {
        WriteSettings("[ReportSchedule]\n4=\n[Report4]\n" + c.keys);
        ScheduleEntry e;
        e.Id = 4;
        e.Params.NodeIds = {99};
        e.Params.NodeCount = 1;
        EXPECT_EQ(engine::ReadSchedule(&e), c.read) << c.what;
        EXPECT_EQ(e.Params.NodeIds, c.ids) << c.what;
        EXPECT_EQ(e.Params.NodeCount, c.ids.size()) << c.what;
    }
}

TEST_F(ScheduleSettings, header_keys_read_with_defaults_and_limits) {
    WriteSettings("[Report2]\nType=-5\nTitle=" + std::string(40, 't') + "\nDate=4294967295\nszSend=" +
                  std::string(70, 's') + "\nreq-0=" + kFields + " 0\n");
    ScheduleEntry e;
    e.Id = 2;
    e.Enable = 1;
    e.Freq = 3;
    ASSERT_TRUE(engine::ReadSchedule(&e));
    EXPECT_EQ(e.Type, -5);
    EXPECT_EQ(e.Enable, 0u);
    EXPECT_EQ(e.Title, std::string(30, 't'));
    EXPECT_EQ(e.Freq, 0u);
    EXPECT_EQ(e.Date, -1);
    EXPECT_EQ(e.When, 0u);
    EXPECT_EQ(e.Send, 0u);
    EXPECT_EQ(e.szSend, std::string(62, 's'));
}

TEST_F(ScheduleSettings, the_list_is_walked_past_a_schedule_that_cannot_be_read) {
    WriteSettings("[ReportSchedule]\n7=\n3=\n9=\n[Report7]\nreq-0=" + std::string(kFields) +
                  " 0\n[Report3]\nreq-0=bad\n[Report9]\nTitle=Nine\nreq-0=" + kFields + " 1 5\n");
    ScheduleEntry e;
    ASSERT_TRUE(engine::FindNextSchedule(&e));
    EXPECT_EQ(e.Id, 7u);
    EXPECT_FALSE(engine::FindNextSchedule(&e));
    EXPECT_EQ(e.Id, 3u);
    ASSERT_TRUE(engine::FindNextSchedule(&e));
    EXPECT_EQ(e.Id, 9u);
    EXPECT_EQ(e.Title, "Nine");
    EXPECT_EQ(e.Params.NodeIds, (std::vector<std::uint32_t>{5}));
    EXPECT_FALSE(engine::FindNextSchedule(&e));
    EXPECT_EQ(e.Id, 9u);

    e.Id = 8;  // not listed
    EXPECT_FALSE(engine::FindNextSchedule(&e));
    EXPECT_EQ(e.Id, 8u);
}

TEST_F(ScheduleSettings, removing_deletes_the_section_and_the_list_key) {
    WriteSettings("[ReportSchedule]\n3=\n7=\n[Report3]\nTitle=Three\n[Report7]\nTitle=Seven\n");
    ASSERT_TRUE(engine::RemoveSchedule(3));
    EXPECT_EQ(SettingsText(), "[ReportSchedule]\n7=\n[Report7]\nTitle=Seven\n");
    EXPECT_EQ(due_calls_, (std::vector<DueTableCall>{{"removed", 3, false}}));
}

TEST_F(ScheduleSettings, a_refused_write_leaves_the_file_as_it_was_and_updates_nothing) {
    const std::string before = "[ReportSchedule]\n3=\n[Report3]\nTitle=Three\n";
    WriteSettings(before);
    ScheduleEntry new_title = WeeklyReport(0, 2);
    new_title.Title = "Weekly\nsites";
    ScheduleEntry new_send = WeeklyReport(0, 0);
    new_send.szSend = "ops@example.com\r\n[ReportSchedule]";
    ScheduleEntry old_title = WeeklyReport(3, 0);
    old_title.Title = "Three\n";
    ScheduleEntry count_without_ids = WeeklyReport(0, 2);
    count_without_ids.Params.NodeCount = 3;
    for (ScheduleEntry* e : {&new_title, &new_send, &old_title, &count_without_ids}) {
        const std::uint32_t id = e->Id;
        EXPECT_FALSE(engine::WriteSchedule(e)) << e->Title;
        EXPECT_EQ(e->Id, id);
        EXPECT_EQ(SettingsText(), before);
    }
    WriteSettings("[ReportSchedule]\n4294967295=\n");
    ScheduleEntry no_id_left = WeeklyReport(0, 0);
    EXPECT_FALSE(engine::WriteSchedule(&no_id_left));
    EXPECT_EQ(SettingsText(), "[ReportSchedule]\n4294967295=\n");
    EXPECT_TRUE(due_calls_.empty());
}

TEST_F(ScheduleSettings, a_file_that_cannot_be_written_is_reported) {
    engine::Settings().SettingsFile = machine_root_.Root() + "/missing/vtldata.ini";
    ScheduleEntry e = WeeklyReport(0, 1);
    EXPECT_FALSE(engine::WriteSchedule(&e));
    EXPECT_EQ(e.Id, 0u);
    EXPECT_FALSE(engine::RemoveSchedule(1));
    EXPECT_TRUE(due_calls_.empty());
}

TEST_F(ScheduleSettings, freeing_the_node_ids_empties_the_list) {
    ScheduleEntry e = WeeklyReport(1, 5);
    engine::FreeScheduleNodeIds(&e);
    EXPECT_TRUE(e.Params.NodeIds.empty());
    EXPECT_EQ(e.Params.NodeCount, 0u);
}

}  // namespace
}  // namespace engine_test
