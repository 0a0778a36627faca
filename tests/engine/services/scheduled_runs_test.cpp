// Alerts and scheduled reports run over a statistics file of the test's own: what they write,
// where it goes (mail through aiosmtpd on port 25 in a network namespace of the test's own, or
// the report directory when the mail fails) and what they log; and the schedule thread that runs
// them by its clock.

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/names/aux_routine_seam.h"
#include "engine/names/aux_routines.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/services/alert_runs.h"
#include "engine/services/date_helpers.h"
#include "engine/services/due_tables.h"
#include "engine/services/schedule_settings.h"
#include "engine/services/schedule_table_seam.h"
#include "engine/storage/database_reset.h"
#include "engine/mail/smtp_client.h"
#include "tests/engine/mail/smtp_peer.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/services/scheduler_fixture.h"
#include "tests/engine/services/time_zone.h"
#include "tests/support/run_command.h"

namespace engine_test {
namespace {

namespace stdfs = std::filesystem;
using reports_test::At;
using reports_test::kPc2;
using reports_test::kSales;
using reports_test::kShop;
using reports_test::Record;
using records::StatsEvent;
using records::StatsRecord;
using engine::EndpointID;

constexpr uint16_t kTcp = 4;

std::string WithoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string Left(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The title line every alert and report begins with: the title after 20 blanks.
std::string TitleLine(const std::string& title) { return std::string(20, ' ') + title + "\n"; }

class ScheduledRuns : public reports_test::ReportRunTest {
protected:
    ScheduledRuns() {
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
        engine::Settings().SettingsFile = site_.root().SettingsFile();
        EXPECT_TRUE(engine::MakeEngineTempDirectory());
        // The clock starts at At(40, 0), 14:00 in Berlin; an hourly alert runs at 15:00, At(44, 0).
        OpenStats({Record(kPc2, kShop, 100, 2000, kTcp, 80, At(41, 120)),
                   Record(kSales, kShop, 100, 2000, kTcp, 80, At(42, 600)), NewNode(kPc2, At(43, 30))});
    }
    ~ScheduledRuns() override {
        engine::FreeAlerts();
        engine::FreeReportSchedule();
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
    }

    static StatsRecord NewNode(EndpointID node, uint32_t time) {
        StatsRecord r = StatsEvent::Make(StatsEvent::kNewNode, time);
        r.id2 = node;
        return r;
    }

    void AddSettings(const std::string& text) {
        const std::string file = site_.root().SettingsFile();
        site_.root().WriteSettings(test_support::ReadFile(file) + text);
    }

    // Loads the alerts, moves the clock a second past the earliest run and runs what is due.
    void RunAlerts() {
        engine::LoadAlerts();
        const DBTime due = engine::AlertTable().earliest;
        ASSERT_NE(due, 0u);
        SetNow(due + 1);
        ASSERT_TRUE(engine::IsAlertDue(due + 1));
        engine::RunDueAlerts();
    }
    void RunReports() {
        engine::LoadReportSchedule();
        const DBTime due = engine::ScheduleTable().earliest;
        ASSERT_NE(due, 0u);
        SetNow(due + 1);
        ASSERT_TRUE(engine::IsReportDue(due + 1));
        engine::RunDueReports();
    }

    std::string ReportDir() const { return site_.root().ProgramDir() + "/Reports"; }
    std::vector<std::string> Saved() const {
        std::vector<std::string> names;
        if (!stdfs::exists(ReportDir())) return names;
        for (const auto& e : stdfs::directory_iterator(ReportDir())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string SavedText(const std::string& name) const {
        return WithoutCr(test_support::ReadFile(ReportDir() + "/" + name));
    }
    bool TempEmpty() const { return stdfs::is_empty(engine::EngineTempDirectory()); }
    // The log lines without their time (the C locale's "%c" and a colon: 25 characters).
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        const std::string log = WithoutCr(Log());
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(at, end - at);
            texts.push_back(line.size() > 25 ? line.substr(25) : line);
            at = end + 1;
        }
        return texts;
    }
    std::string Now() const { return engine::FormatDateTime(engine::GetTimeNow()); }

    ScopedTimeZone zone_{kBerlin};
};

constexpr char kUsageAlert[] =
    "[Alert]\n1=\n[Alert1]\nType=0\nName=Usage\nEnable=1\nFrom=0\nTo=1439\nFreq=1\nThreshold=0.1\n"
    "Email=a@example.org\n";

TEST_F(ScheduledRuns, a_usage_alert_over_its_threshold_is_saved_when_it_cannot_be_mailed) {
    AddSettings(kUsageAlert);
    ASSERT_NO_FATAL_FAILURE(RunAlerts());
    const DBTime due = engine::GetTimeNow() - 1;
    ASSERT_EQ(Saved(), (std::vector<std::string>{"Usage.txt"})) << Log();
    EXPECT_EQ(SavedText("Usage.txt"), TitleLine("Usage") + "created at: " + Now() + "\n\n" +
                                          Left("[Sales]", 30) + " usage " +
                                          Left("0:10", 20) + " exceeded threshold value of 0:06\n");
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Generating Usage alert (scheduled at " + engine::FormatDateTime(due) + ")",
                              "Mail to a@example.org not sent: no mail server is set ([Email] MailServer)",
                              "Usage alert is saved as " + stdfs::canonical(ReportDir()).string() +
                                  "/Usage.txt at " + Now()}));
    EXPECT_TRUE(TempEmpty());
    // The next run is the next hour.
    EXPECT_EQ(engine::AlertTable().earliest, due + 3600);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

TEST_F(ScheduledRuns, the_total_usage_alert_compares_the_sum_of_all_machines) {
    // 10 + 2 minutes in two slices: above 11 minutes only together.
    AddSettings("[Alert]\n2=\n[Alert2]\nType=0\nName=Total\nEnable=1\nTo=1439\nFreq=1\nThreshold=0.1834\n"
                "Email=a@example.org\n");
    ASSERT_NO_FATAL_FAILURE(RunAlerts());
    ASSERT_EQ(Saved(), (std::vector<std::string>{"Total.txt"})) << Log();
    EXPECT_EQ(SavedText("Total.txt"), TitleLine("Total") + "created at: " + Now() + "\n\n" +
                                          Left("Total Usage", 30) + " usage " + Left("0:12", 20) +
                                          " exceeded threshold value of 0:11\n");
}

TEST_F(ScheduledRuns, a_daily_alert_lists_the_new_machines_of_the_day) {
    AddSettings("[Alert]\n1=\n[Alert1]\nType=1\nName=New machines\nEnable=1\nWhen=900\nEmail=a@example.org\n");
    ASSERT_NO_FATAL_FAILURE(RunAlerts());
    ASSERT_EQ(Saved(), (std::vector<std::string>{"New machines.txt"})) << Log();
    const std::string text = SavedText("New machines.txt");
    EXPECT_EQ(text.substr(0, text.find("Time")), TitleLine("New machines") + "created at: " + Now() + "\n\n");
    EXPECT_NE(text.find("\nSun Sep  9 14:45:00 2001"), std::string::npos) << text;
    EXPECT_NE(text.find("[PC2]"), std::string::npos) << text;
}

TEST_F(ScheduledRuns, an_alert_without_lines_or_without_an_address_sends_nothing) {
    // Nobody used the network 20 hours.
    AddSettings("[Alert]\n1=\n2=\n[Alert1]\nType=0\nName=Quiet\nEnable=1\nTo=1439\nFreq=1\nThreshold=20\n"
                "Email=a@example.org\n[Alert2]\nType=0\nName=Nobody\nEnable=1\nTo=1439\nFreq=1\n");
    ASSERT_NO_FATAL_FAILURE(RunAlerts());
    const std::string due = engine::FormatDateTime(engine::GetTimeNow() - 1);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Generating Quiet alert (scheduled at " + due + ")",
                                                    "Empty. No alert sent.",
                                                    "Generating Nobody alert (scheduled at " + due + ")",
                                                    "Error: No Email Address."}));
    EXPECT_TRUE(Saved().empty());
    EXPECT_TRUE(TempEmpty());
}

// A schedule of the top sites of the last day, sent as `send` to `to`.
std::string TopSites(std::uint32_t id, const std::string& title, std::uint32_t send, const std::string& to,
                     std::uint32_t when = 900) {
    return "[Report" + std::to_string(id) + "]\nType=32818\nEnable=1\nTitle=" + title +
           "\nFreq=1\nWhen=" + std::to_string(when) + "\nSend=" + std::to_string(send) + "\nszSend=" + to +
           "\nreq-0=32818 -86400:0:0 6 50000 1 0 0 2:3:5 -1 0 0 10 0 0\n";
}

TEST_F(ScheduledRuns, a_report_saved_as_a_file_lands_in_the_report_directory) {
    AddSettings("[ReportSchedule]\n1=\n2=\n3=\n" + TopSites(1, "Top sites", 2, "c:\\TopSite.txt") +
                TopSites(2, "Escape", 2, "..\\..\\etc\\x") + TopSites(3, "Elsewhere", 2, "/tmp/vtl-elsewhere/x.txt"));
    ASSERT_NO_FATAL_FAILURE(RunReports());
    const std::string due = engine::FormatDateTime(engine::GetTimeNow() - 1);
    const std::string dir = stdfs::canonical(ReportDir()).string();
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Generating Top sites report (scheduled at " + due + ")",
                              "Top sites report is saved as " + dir + "/TopSite.txt at " + Now(),
                              "Generating Escape report (scheduled at " + due + ")",
                              "Error: can't create file ..\\..\\etc\\x.",
                              "Generating Elsewhere report (scheduled at " + due + ")",
                              "Error: can't create file /tmp/vtl-elsewhere/x.txt."}));
    ASSERT_EQ(Saved(), (std::vector<std::string>{"TopSite.txt"}));
    const std::string text = SavedText("TopSite.txt");
    // From a day before now to now; then the report of the sites by their volume.
    const std::string head = TitleLine("Top sites") + "created at: " + Now() + "\nreport from: " +
                             engine::FormatDateTime(engine::GetTimeNow() - 86400) + " to " + Now() + "\n\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("www.example.com"), std::string::npos) << text;
    EXPECT_FALSE(stdfs::exists(site_.root().ProgramDir() + "/../etc/x"));
    EXPECT_FALSE(stdfs::exists("/tmp/vtl-elsewhere"));
    EXPECT_TRUE(TempEmpty());
    // Tomorrow again.
    EXPECT_EQ(engine::ScheduleTable().earliest, engine::GetTimeNow() - 1 + 86400);
}

TEST_F(ScheduledRuns, a_mailed_report_is_saved_under_its_title_when_the_mail_fails) {
    AddSettings("[VTLDATA]\nReportDirectory=Saved reports\n[ReportSchedule]\n1=\n2=\n" +
                TopSites(1, "../x/y", 1, "ops@example.org") + TopSites(2, "Nobody", 1, ""));
    ASSERT_NO_FATAL_FAILURE(RunReports());
    const std::string due = engine::FormatDateTime(engine::GetTimeNow() - 1);
    const std::string dir = site_.root().ProgramDir() + "/Saved reports";
    ASSERT_TRUE(stdfs::exists(dir));
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Generating ../x/y report (scheduled at " + due + ")",
                              "Mail to ops@example.org not sent: no mail server is set ([Email] MailServer)",
                              "../x/y report is saved as " + stdfs::canonical(dir).string() + "/.._x_y.txt at " + Now(),
                              "Generating Nobody report (scheduled at " + due + ")", "Error: No Email Address."}));
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{".._x_y.txt"}));
    EXPECT_FALSE(stdfs::exists(ReportDir()));
    EXPECT_TRUE(TempEmpty());
}

// The mail goes to port 25: in a network namespace of the test's own, where aiosmtpd may take
// that port on the namespace's loopback. The runs happen on the thread that entered it.
class MailedRuns : public ScheduledRuns {
protected:
    void SetUp() override {
        if (!AiosmtpdPeer::Available()) GTEST_SKIP() << "python3-aiosmtpd (aiosmtpd for /usr/bin/python3) is not installed";
    }
    // Runs `body` with a server on port 25; its skip reason, or empty.
    std::string InNamespace(const std::function<void(AiosmtpdPeer&)>& body) {
        std::string skip;
        std::thread inside([&] {
            if (unshare(CLONE_NEWNET) != 0) {
                skip = "cannot make a network namespace";
                return;
            }
            if (!test_support::RunIp({"link", "set", "lo", "up"})) {
                skip = "cannot bring up lo (ip from iproute2)";
                return;
            }
            AiosmtpdPeer peer({}, engine::kSmtpPort);
            if (!peer.serving()) {
                skip = "aiosmtpd did not start on port 25";
                return;
            }
            body(peer);
        });
        inside.join();
        return skip;
    }
};

TEST_F(MailedRuns, an_alert_over_its_threshold_and_a_report_are_mailed) {
    AddSettings(std::string("[Email]\nMailServer=127.0.0.1\nAdminEmail=admin@example.org\n") + kUsageAlert +
                "[ReportSchedule]\n1=\n" + TopSites(1, "Top sites", 1, "ops@example.org", 960));
    std::string alert_body;
    std::string report_body;
    std::string alert_at;
    std::string report_at;
    const std::string skip = InNamespace([&](AiosmtpdPeer& peer) {
        RunAlerts();
        alert_at = Now();
        alert_body = WithoutCr(peer.Saved("0.body"));
        RunReports();
        report_at = Now();
        report_body = WithoutCr(peer.Saved("1.body"));
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(alert_body, "alert\n\n" + TitleLine("Usage") + "created at: " + alert_at + "\n\n" +
                              Left("[Sales]", 30) + " usage " + Left("0:10", 20) +
                              " exceeded threshold value of 0:06\n");
    EXPECT_EQ(report_body.rfind("report\n\n" + TitleLine("Top sites") + "created at: " + report_at + "\n", 0), 0u)
        << report_body;
    EXPECT_NE(report_body.find("www.example.com"), std::string::npos) << report_body;
    const std::vector<std::string> log = LogTexts();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "Usage alert is sent at " + alert_at);
    EXPECT_EQ(log[3], "Top sites report is sent to ops@example.org at " + report_at);
    EXPECT_TRUE(Saved().empty());
    EXPECT_TRUE(TempEmpty());
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// The schedule thread's rounds with the engine's own alerts and reports and the clock of the
// test; what else a round may do (resets, expiry, name queries, NetWare) does nothing.
class ScheduleThread : public ScheduledRuns {
protected:
    ScheduleThread() : saved_(engine::AuxRoutineSeam()) {
        engine::AuxRoutineCalls& c = engine::AuxRoutineSeam();
        c = engine::DefaultAuxRoutineCalls();
        c.ReadThreadSettings = [] {};
        c.ScheduleReset = [] { return engine::kNoReset; };
        c.StartDatabaseReset = [] { return false; };
        c.RunExpiry = [] {};
        c.CaptureRunning = [] { return false; };
        c.NextMachineToQuery = [](uint32_t*, std::array<uint8_t, 6>*, uint8_t*) { return false; };
        c.ResolvePendingAddress = [](uint32_t, const uint8_t*, uint8_t) {};
        c.InitNetWare = [] { return false; };
        AddSettings(std::string(kUsageAlert) + "[ReportSchedule]\n1=\n" + TopSites(1, "Top sites", 2, "top.txt"));
    }
    ~ScheduleThread() override {
        engine::AuxRoutineSeam() = saved_;
        engine::ResetSettings();
    }
    // The texts logged by `rounds` rounds at `t`.
    std::vector<std::string> Rounds(engine::AuxRoutineState& state, DBTime t, int rounds = 3) {
        const size_t before = LogTexts().size();
        SetNow(t);
        for (int i = 0; i < rounds; ++i) engine::AuxRound(state);
        std::vector<std::string> texts = LogTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(before));
        for (std::string& text : texts) text = text.substr(0, text.find(" ("));
        return texts;
    }

    engine::AuxRoutineCalls saved_;
};

TEST_F(ScheduleThread, due_alerts_run_before_due_reports_and_a_schedule_saved_meanwhile_runs_when_due) {
    engine::AuxRoutineState state = engine::StartAuxRoutines();
    EXPECT_EQ(engine::AlertTable().entries.size(), 1u);
    EXPECT_EQ(engine::ScheduleTable().entries.size(), 1u);
    const DBTime three = engine::ScheduleTable().earliest;  // 15:00
    EXPECT_EQ(engine::AlertTable().earliest, three);
    EXPECT_TRUE(Rounds(state, three).empty());

    const std::vector<std::string> first = Rounds(state, three + 1);
    const std::string dir = stdfs::canonical(ReportDir()).string();
    EXPECT_EQ(first, (std::vector<std::string>{"Generating Usage alert",
                                               "Mail to a@example.org not sent: no mail server is set",
                                               "Usage alert is saved as " + dir + "/Usage.txt at " + Now(),
                                               "Generating Top sites report",
                                               "Top sites report is saved as " + dir + "/top.txt at " + Now()}));

    // Saved while the thread runs: a report at 15:30; the first one removed.
    console::ScheduleEntry s;
    ASSERT_TRUE(engine::FindNextSchedule(&s));
    engine::FreeScheduleNodeIds(&s);
    s.Id = 0;
    s.Title = "Half past";
    s.When = 930;
    s.szSend = "half.txt";
    ASSERT_TRUE(engine::WriteSchedule(&s));
    ASSERT_TRUE(engine::RemoveSchedule(1));
    const std::vector<std::string> half = Rounds(state, three + 1800 + 1);
    EXPECT_EQ(half,
              (std::vector<std::string>{"Generating Half past report", "Half past report is saved as " + dir +
                                            "/half.txt at " + Now()}));
    // The next day the alert runs hourly again and the half-past report; the removed one never.
    const std::vector<std::string> next_day = Rounds(state, three + 86400 + 1801, 6);
    EXPECT_EQ(next_day,
              (std::vector<std::string>{"Generating Usage alert", "Empty. No alert sent.",
                                        "Generating Half past report", "Half past report is saved as " + dir +
                                            "/half.txt at " + Now()}));
    engine::EndAuxRoutines(state);
    EXPECT_TRUE(engine::AlertTable().entries.empty());
    EXPECT_TRUE(engine::ScheduleTable().entries.empty());
}

TEST_F(ScheduleThread, in_block_only_mode_nothing_is_loaded_or_run) {
    engine::Settings().BlockOnlyMode = 1;
    engine::AuxRoutineState state = engine::StartAuxRoutines();
    EXPECT_TRUE(engine::AlertTable().entries.empty());
    EXPECT_TRUE(engine::ScheduleTable().entries.empty());
    console::ScheduleEntry s = DailySchedule("Blocked", 900);
    ASSERT_TRUE(engine::WriteSchedule(&s));
    EXPECT_TRUE(engine::ScheduleTable().entries.empty());
    EXPECT_TRUE(Rounds(state, engine::GetTimeNow() + 2 * 86400).empty());
    engine::EndAuxRoutines(state);
    EXPECT_TRUE(Saved().empty());
}

}  // namespace
}  // namespace engine_test
