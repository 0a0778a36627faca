// Console threads save and remove scheduled reports and save an alert while the schedule thread
// runs what is due. Day after day at 10:00, every schedule that lives runs exactly once, a
// schedule saved after 10:00 first runs the next day, and a removed one never runs after the
// removal (one removed while the day's runs go on may still have run that day). The alert runs
// once a day whatever the console saves meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/names/aux_routine_seam.h"
#include "engine/names/aux_routines.h"
#include "engine/services/alert_settings.h"
#include "engine/services/date_helpers.h"
#include "engine/services/due_tables.h"
#include "engine/services/schedule_settings.h"
#include "engine/storage/database_reset.h"
#include "tests/engine/services/scheduler_fixture.h"
#include "tests/support/machine_root.h"

namespace engine_test {
namespace {

constexpr int kDays = 3;
constexpr int kConsoles = 3;
constexpr int kSavesPerPhase = 3;
constexpr int kFirstSchedules = 6;

// Where in a day a console change happened: before 10:00 (phase 0) or while the runs of 10:00
// go on (phase 1).
struct When {
    int day = 0;
    int phase = 0;
};

struct Schedule {
    std::uint32_t id = 0;
    When created;
    bool removed = false;
    When removal;
};

std::string Title(std::uint32_t id) { return "S" + std::to_string(id); }

class SchedulerRace : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        engine::SetEngineLogPath(machine_root_.Root() + "/vtldata.log");
        engine::AuxRoutineCalls& c = engine::AuxRoutineSeam();
        saved_ = c;
        c = engine::DefaultAuxRoutineCalls();
        c.ReadThreadSettings = [] {};
        c.ScheduleReset = [] { return engine::kNoReset; };
        c.StartDatabaseReset = [] { return false; };
        c.RunExpiry = [] {};
        c.CaptureRunning = [] { return false; };
        c.NextMachineToQuery = [](uint32_t*, std::array<uint8_t, 6>*, uint8_t*) { return false; };
        c.ResolvePendingAddress = [](uint32_t, const uint8_t*, uint8_t) {};
        c.InitNetWare = [] { return false; };
        // A daily alert at 10:00 whose report never gets a line: it logs and mails nothing.
        std::string settings = "[Alert]\n1=\n[Alert1]\nType=0\nName=A\nEnable=0\nTo=1439\n[ReportSchedule]\n";
        for (int i = 1; i <= kFirstSchedules; ++i) settings += std::to_string(i) + "=\n";
        machine_root_.WriteSettings(settings);
        for (std::uint32_t i = 1; i <= kFirstSchedules; ++i) {
            console::ScheduleEntry s = Entry(i);
            ASSERT_TRUE(engine::WriteSchedule(&s));
            schedules_[i] = Schedule{i, When{0, 0}, false, {}};
        }
        ASSERT_TRUE(engine::WriteAlert(Alert()));
    }
    void TearDown() override {
        engine::AuxRoutineSeam() = saved_;
        engine::SetEngineLogPath("");
        engine::ResetSettings();
    }

    static console::ScheduleEntry Entry(std::uint32_t id) {
        // Send 3 writes no file: each run logs its start and "can't create file".
        console::ScheduleEntry s = DailySchedule(Title(id), 600, 3, "");
        s.Id = id;
        return s;
    }
    static console::AlertEntry Alert() {
        console::AlertEntry a;
        a.Id = 1;
        a.Type = 1;
        a.Name = "A";
        a.Enable = 1;
        a.When = 600;
        a.To = 1439;
        return a;
    }

    // One console: new schedules saved (titled by their ids once saved: saved again with that
    // title), one schedule removed, the alert saved again.
    void Console(int console, When when, std::uint32_t doomed) {
        for (int k = 0; k < kSavesPerPhase; ++k) {
            console::ScheduleEntry s = DailySchedule("new", 600, 3, "");
            ASSERT_TRUE(engine::WriteSchedule(&s));
            {
                std::lock_guard lock(lock_);
                schedules_[s.Id] = Schedule{s.Id, when, false, {}};
            }
            s.Title = Title(s.Id);
            ASSERT_TRUE(engine::WriteSchedule(&s));
            ASSERT_TRUE(engine::WriteAlert(Alert()));
        }
        if (doomed != 0) {
            ASSERT_TRUE(engine::RemoveSchedule(doomed));
            std::lock_guard lock(lock_);
            schedules_[doomed].removed = true;
            schedules_[doomed].removal = when;
        }
        (void)console;
    }

    // The schedules the consoles remove in a phase: one each, the oldest still there.
    std::vector<std::uint32_t> Doomed() {
        std::vector<std::uint32_t> doomed;
        for (auto& [id, s] : schedules_) {
            if (!s.removed && doomed.size() < static_cast<size_t>(kConsoles) && id % 2 == 1) doomed.push_back(id);
        }
        doomed.resize(kConsoles, 0);
        return doomed;
    }

    // Rounds of the schedule thread while the consoles change things; with `until_done`, on until
    // nothing is due any more.
    void Phase(engine::AuxRoutineState& state, When when, bool until_done) {
        const std::vector<std::uint32_t> doomed = Doomed();
        std::atomic<bool> consoles_done{false};
        std::thread thread([&] {
            while (!consoles_done.load() ||
                   (until_done && (engine::IsAlertDue(engine::GetTimeNow()) || engine::IsReportDue(engine::GetTimeNow())))) {
                engine::AuxRound(state);
            }
        });
        std::vector<std::thread> consoles;
        for (int c = 0; c < kConsoles; ++c) consoles.emplace_back([&, c] { Console(c, when, doomed[static_cast<size_t>(c)]); });
        for (std::thread& c : consoles) c.join();
        consoles_done = true;
        thread.join();
    }

    // Runs logged per title and scheduled date ("MM/DD/YYYY").
    std::map<std::pair<std::string, std::string>, int> Runs() const {
        std::map<std::pair<std::string, std::string>, int> runs;
        const std::string log = test_support::ReadFile(machine_root_.Root() + "/vtldata.log");
        for (size_t at = 0; (at = log.find("Generating ", at)) != std::string::npos; ++at) {
            const size_t title_end = log.find(' ', at + 11);
            const size_t date = log.find("(scheduled at ", title_end) + 14;
            ++runs[{log.substr(at + 11, title_end - at - 11), log.substr(date, 10)}];
        }
        return runs;
    }

    ScopedTimeZone zone_{kBerlin};
    SchedulerClock clock_{Local(2024, 7, 15, 9)};
    DueTablesGuard tables_;
    engine::AuxRoutineCalls saved_;
    std::mutex lock_;
    std::map<std::uint32_t, Schedule> schedules_;
};

TEST_F(SchedulerRace, every_live_schedule_runs_once_a_day_and_none_after_its_removal) {
    engine::AuxRoutineState state = engine::StartAuxRoutines();
    std::vector<std::string> dates;
    for (int day = 0; day < kDays; ++day) {
        clock_.Set(Local(2024, 7, 15 + day, 9));
        Phase(state, When{day, 0}, false);
        clock_.Set(Local(2024, 7, 15 + day, 10, 0, 1));
        Phase(state, When{day, 1}, true);
        dates.push_back(engine::FormatDateTime(Local(2024, 7, 15 + day, 10)).substr(0, 10));
    }
    engine::EndAuxRoutines(state);

    const auto runs = Runs();
    for (int day = 0; day < kDays; ++day) {
        EXPECT_EQ((runs.count({"A", dates[day]}) ? runs.at({"A", dates[day]}) : 0), 1) << "alert, day " << day;
    }
    int checked = 0;
    for (const auto& [id, s] : schedules_) {
        for (int day = 0; day < kDays; ++day) {
            const auto it = runs.find({Title(id), dates[static_cast<size_t>(day)]});
            const int count = it == runs.end() ? 0 : it->second;
            const bool born = s.created.day < day || (s.created.day == day && s.created.phase == 0);
            const bool gone = s.removed && (s.removal.day < day || (s.removal.day == day && s.removal.phase == 0));
            const bool racing = s.removed && s.removal.day == day && s.removal.phase == 1;
            if (racing) {
                EXPECT_LE(count, 1) << "schedule " << id << ", day " << day;
            } else {
                EXPECT_EQ(count, born && !gone ? 1 : 0) << "schedule " << id << ", day " << day;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, kDays * kFirstSchedules);
}

}  // namespace
}  // namespace engine_test
