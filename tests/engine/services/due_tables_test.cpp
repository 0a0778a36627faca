// The due tables of the alerts and schedules: what a load finds, how the saves and removals of
// the console change them, and which entries are due.

#include "engine/services/due_tables.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/services/alert_settings.h"
#include "engine/services/schedule_settings.h"
#include "tests/engine/services/scheduler_fixture.h"
#include "tests/support/machine_root.h"

namespace engine_test {
namespace {

using Entries = std::vector<std::pair<std::uint32_t, DBTime>>;


constexpr char kSettings[] =
    "[Alert]\n1=\n2=\n3=\n"
    "[Alert1]\nType=0\nName=Usage\nEnable=1\nFrom=480\nTo=1080\nFreq=2\n"
    "[Alert2]\nType=0\nName=Total\nEnable=0\n"
    "[Alert3]\nType=1\nName=New sites\nEnable=1\nWhen=1200\n"
    "[ReportSchedule]\n7=\n4=\n9=\n"
    "[Report7]\nEnable=1\nTitle=Daily\nFreq=1\nWhen=1020\nSend=2\nszSend=a.txt\n"
    "req-0=32818 -86400:0:0 6 50000 1 0 0 2:3:5 -1 0 0 10 0 0\n"
    "[Report4]\nEnable=1\nTitle=Broken\nFreq=1\nWhen=600\nSend=2\nszSend=b.txt\nreq-0=32818 -86400\n"
    "[Report9]\nEnable=1\nTitle=Weekly\nFreq=2\nDate=5\nWhen=480\nSend=2\nszSend=c.txt\n"
    "req-0=32818 -86400:0:0 6 50000 1 0 0 2:3:5 -1 0 0 10 0 2 1 2\n";

class DueTables : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        machine_root_.WriteSettings(kSettings);
    }
    void TearDown() override { engine::ResetSettings(); }

    ScopedTimeZone zone_{kBerlin};
    SchedulerClock clock_{Local(2024, 7, 17, 9)};  // a Wednesday
    DueTablesGuard tables_;
};

TEST_F(DueTables, a_load_lists_every_entry_in_list_order_with_its_next_run_and_the_earliest) {
    engine::LoadAlerts();
    engine::LoadReportSchedule();
    const engine::DueTableView alerts = engine::AlertTable();
    EXPECT_EQ(alerts.entries, (Entries{{1, Local(2024, 7, 17, 10)}, {2, 0}, {3, Local(2024, 7, 17, 20)}}));
    EXPECT_EQ(alerts.earliest, Local(2024, 7, 17, 10));
    const engine::DueTableView schedules = engine::ScheduleTable();
    // Report4's parameters cannot be read: it keeps its place without a run.
    EXPECT_EQ(schedules.entries,
              (Entries{{7, Local(2024, 7, 17, 17)}, {4, 0}, {9, Local(2024, 7, 19, 8)}}));
    EXPECT_EQ(schedules.earliest, Local(2024, 7, 17, 17));

    engine::FreeAlerts();
    engine::FreeReportSchedule();
    EXPECT_TRUE(engine::AlertTable().entries.empty());
    EXPECT_EQ(engine::ScheduleTable().earliest, 0u);
}

TEST_F(DueTables, an_entry_is_due_once_its_earliest_run_lies_before_now) {
    engine::LoadAlerts();
    engine::LoadReportSchedule();
    EXPECT_FALSE(engine::IsAlertDue(Local(2024, 7, 17, 10)));
    EXPECT_TRUE(engine::IsAlertDue(Local(2024, 7, 17, 10, 0, 1)));
    EXPECT_FALSE(engine::IsReportDue(Local(2024, 7, 17, 17)));
    EXPECT_TRUE(engine::IsReportDue(Local(2024, 7, 17, 17, 0, 1)));

    const std::vector<engine::DueEntry> due = engine::TakeDueReports();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, 7u);
    EXPECT_EQ(due[0].due, Local(2024, 7, 17, 17));
    engine::StoreReportNextRun(due[0], Local(2024, 7, 18, 17));
    EXPECT_EQ(engine::ScheduleTable().earliest, Local(2024, 7, 18, 17));
    EXPECT_TRUE(engine::TakeDueReports().size() == 1u && engine::TakeDueReports()[0].id == 7u);

    // Nothing loaded: nothing is due.
    engine::FreeAlerts();
    EXPECT_FALSE(engine::IsAlertDue(Local(2030, 1, 1, 0)));
}

TEST_F(DueTables, saves_and_removals_of_schedules_change_the_table_at_once) {
    engine::LoadReportSchedule();
    console::ScheduleEntry early = DailySchedule("Early", 570);
    ASSERT_TRUE(engine::WriteSchedule(&early));
    EXPECT_EQ(early.Id, 10u);
    EXPECT_EQ(engine::ScheduleTable().entries,
              (Entries{{7, Local(2024, 7, 17, 17)}, {4, 0}, {9, Local(2024, 7, 19, 8)}, {10, Local(2024, 7, 17, 9, 30)}}));
    EXPECT_EQ(engine::ScheduleTable().earliest, Local(2024, 7, 17, 9, 30));

    // Saved again at another time: its next run and the earliest follow.
    early.When = 1140;
    ASSERT_TRUE(engine::WriteSchedule(&early));
    EXPECT_EQ(engine::ScheduleTable().entries[3], (std::pair<std::uint32_t, DBTime>{10, Local(2024, 7, 17, 19)}));
    EXPECT_EQ(engine::ScheduleTable().earliest, Local(2024, 7, 17, 17));

    // Removed: its place stays with id 0 and no run, and the earliest is the next one.
    ASSERT_TRUE(engine::RemoveSchedule(7));
    EXPECT_EQ(engine::ScheduleTable().entries,
              (Entries{{0, 0}, {4, 0}, {9, Local(2024, 7, 19, 8)}, {10, Local(2024, 7, 17, 19)}}));
    EXPECT_EQ(engine::ScheduleTable().earliest, Local(2024, 7, 17, 19));

    // Disabled: no run.
    early.Enable = 0;
    ASSERT_TRUE(engine::WriteSchedule(&early));
    EXPECT_EQ(engine::ScheduleTable().earliest, Local(2024, 7, 19, 8));
}

TEST_F(DueTables, a_run_taken_before_a_save_or_removal_does_not_overwrite_it) {
    engine::LoadReportSchedule();
    clock_.Set(Local(2024, 7, 17, 17, 0, 1));
    std::vector<engine::DueEntry> due = engine::TakeDueReports();
    ASSERT_EQ(due.size(), 1u);
    ASSERT_TRUE(engine::RemoveSchedule(7));
    engine::StoreReportNextRun(due[0], Local(2024, 7, 18, 17));
    EXPECT_EQ(engine::ScheduleTable().entries[0], (std::pair<std::uint32_t, DBTime>{0, 0}));

    console::ScheduleEntry weekly;
    weekly.Id = 9;
    ASSERT_TRUE(engine::ReadSchedule(&weekly));
    clock_.Set(Local(2024, 7, 19, 8, 0, 1));
    due = engine::TakeDueReports();
    ASSERT_EQ(due.size(), 1u);
    weekly.Date = 6;  // the console moves it to Saturday while it runs
    ASSERT_TRUE(engine::WriteSchedule(&weekly));
    engine::StoreReportNextRun(due[0], Local(2024, 7, 26, 8));
    EXPECT_EQ(engine::ScheduleTable().entries[2], (std::pair<std::uint32_t, DBTime>{9, Local(2024, 7, 20, 8)}));
}

TEST_F(DueTables, writing_an_alert_recomputes_it_only_when_it_is_in_the_table) {
    engine::LoadAlerts();
    console::AlertEntry alert;
    alert.Id = 3;
    ASSERT_TRUE(engine::ReadAlert(&alert));
    alert.When = 570;
    ASSERT_TRUE(engine::WriteAlert(alert));
    EXPECT_EQ(engine::AlertTable().entries[2], (std::pair<std::uint32_t, DBTime>{3, Local(2024, 7, 17, 9, 30)}));
    EXPECT_EQ(engine::AlertTable().earliest, Local(2024, 7, 17, 9, 30));

    // Alert 8 is not listed in [Alert]: written, it waits for the next start.
    console::AlertEntry other = alert;
    other.Id = 8;
    other.When = 560;
    ASSERT_TRUE(engine::WriteAlert(other));
    EXPECT_EQ(engine::AlertTable().entries.size(), 3u);

    // Before any load the saves change nothing.
    engine::FreeAlerts();
    engine::FreeReportSchedule();
    ASSERT_TRUE(engine::WriteAlert(alert));
    console::ScheduleEntry s = DailySchedule("Late", 1300);
    ASSERT_TRUE(engine::WriteSchedule(&s));
    EXPECT_TRUE(engine::AlertTable().entries.empty());
    EXPECT_TRUE(engine::ScheduleTable().entries.empty());
    // Loaded again, the new schedule is there once.
    engine::LoadReportSchedule();
    EXPECT_EQ(engine::ScheduleTable().entries.size(), 4u);
    EXPECT_EQ(engine::ScheduleTable().entries[3], (std::pair<std::uint32_t, DBTime>{s.Id, Local(2024, 7, 17, 21, 40)}));
}

}  // namespace
}  // namespace engine_test
