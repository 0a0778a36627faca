// The name-discovery and schedule thread: what each round does first, what BlockOnlyMode
// leaves out, and the thread's start and end.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/names/aux_routine_seam.h"
#include "engine/names/aux_routines.h"
#include "engine/names/capture_side_seam.h"
#include "engine/storage/database_reset.h"
#include "platform/runtime/fake_clock.h"

namespace engine {
namespace {

namespace rt = platform::runtime;
constexpr uint32_t kT0 = 1'000'000'000;

// Every call recorded by name; the time, the day, the reset time and the due machines scripted.
class AuxRoutinesTest : public ::testing::Test {
  protected:
    AuxRoutinesTest() : saved_(AuxRoutineSeam()) {
        ResetSettings();
        StopEvent().Reset();
        AuxRoutineCalls& c = AuxRoutineSeam();
        auto note = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        c.Now = [this] { return now; };
        c.LocalDay = [this](uint32_t) { return day; };
        c.ScheduleReset = [this] {
            calls.push_back("ScheduleReset");
            return next_reset;
        };
        c.StartDatabaseReset = [this] {
            calls.push_back("StartDatabaseReset");
            return true;
        };
        c.RunExpiry = note("RunExpiry");
        c.CaptureRunning = [this] { return capture_running; };
        c.ReadThreadSettings = note("ReadThreadSettings");
        c.NextMachineToQuery = [this](uint32_t* a, std::array<uint8_t, 6>* mac, uint8_t* flags) {
            if (due == 0) return false;
            --due;
            *a = 7;
            *mac = {1, 2, 3, 4, 5, 6};
            *flags = 0;
            return true;
        };
        c.ResolvePendingAddress = [this](uint32_t, const uint8_t*, uint8_t) {
            calls.push_back("ResolvePendingAddress");
        };
        c.InitNetWare = [this] {
            calls.push_back("InitNetWare");
            return netware;
        };
        c.RefreshNetWareUsers = note("RefreshNetWareUsers");
        c.EndNetWare = note("EndNetWare");
        c.LoadReportSchedule = note("LoadReportSchedule");
        c.LoadAlerts = note("LoadAlerts");
        c.IsAlertDue = [this](uint32_t) { return alert_due; };
        c.RunDueAlerts = note("RunDueAlerts");
        c.IsReportDue = [this](uint32_t) { return report_due; };
        c.RunDueReports = note("RunDueReports");
        c.FreeReportSchedule = note("FreeReportSchedule");
        c.FreeAlerts = note("FreeAlerts");
    }
    ~AuxRoutinesTest() override {
        AuxRoutineSeam() = saved_;
        ResetSettings();
        StopEvent().Reset();
    }

    // One round's calls and its wait.
    std::pair<std::vector<std::string>, uint32_t> Round(AuxRoutineState& s) {
        calls.clear();
        const uint32_t wait = AuxRound(s);
        return {calls, wait};
    }

    using Calls = std::vector<std::string>;
    AuxRoutineCalls saved_;
    std::vector<std::string> calls;
    uint32_t now = kT0;
    int day = 17;
    uint32_t next_reset = kT0 + 86400;
    bool capture_running = true;
    bool netware = true;
    int due = 0;
    bool alert_due = false;
    bool report_due = false;
};

TEST_F(AuxRoutinesTest, EachRoundDoesTheMostUrgentWork) {
    AuxRoutineState s = StartAuxRoutines();
    EXPECT_EQ(calls, (Calls{"ReadThreadSettings", "ScheduleReset", "InitNetWare", "LoadReportSchedule",
                            "LoadAlerts"}));
    EXPECT_EQ(s.user_refresh_mark, kT0);

    // Everything due at once: reset, then day change, then NetWare, then machines.
    now = kT0 + 86400;
    day = 18;
    due = 2;
    alert_due = true;
    report_due = true;
    next_reset = kT0 + 2 * 86400;
    EXPECT_EQ(Round(s), std::make_pair(Calls{"StartDatabaseReset", "ScheduleReset", "RunDueAlerts"}, 0u));
    alert_due = false;
    EXPECT_EQ(Round(s), std::make_pair(Calls{"RunExpiry", "ScheduleReset", "RunDueReports"}, 100u));
    report_due = false;
    EXPECT_EQ(Round(s), std::make_pair(Calls{"ReadThreadSettings", "RefreshNetWareUsers"}, 0u));
    EXPECT_EQ(s.user_refresh_mark, now + 3600);
    EXPECT_EQ(Round(s), std::make_pair(Calls{"ResolvePendingAddress"}, 0u));
    EXPECT_EQ(Round(s), std::make_pair(Calls{"ResolvePendingAddress"}, 0u));
    EXPECT_EQ(Round(s), std::make_pair(Calls{}, 100u)) << "nothing due: wait";

    // The NetWare refresh comes again once the interval has passed.
    now += 3600;
    EXPECT_EQ(Round(s), std::make_pair(Calls{"ReadThreadSettings", "RefreshNetWareUsers"}, 0u));

    // A day change without capture runs no expiry.
    capture_running = false;
    day = 19;
    EXPECT_EQ(Round(s), std::make_pair(Calls{"ScheduleReset"}, 100u));

    calls.clear();
    EndAuxRoutines(s);
    EXPECT_EQ(calls, (Calls{"FreeReportSchedule", "FreeAlerts", "EndNetWare"}));
}

// "No reset" is the time 0x7FFFFFFF: rounds past 2038-01-19 03:14:07 must not take it for a due
// reset, while a reset scheduled past that moment still falls due.
TEST_F(AuxRoutinesTest, NoResetStaysNoneAcross2038) {
    netware = false;
    next_reset = kNoReset;
    now = 0x7FFFFFF0u;
    AuxRoutineState s = StartAuxRoutines();
    for (const uint32_t t : {0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFF0u}) {
        now = t;
        EXPECT_EQ(Round(s).first, Calls{}) << t;
    }
    next_reset = 0x80000100u;
    day = 18;
    EXPECT_EQ(Round(s).first, (Calls{"RunExpiry", "ScheduleReset"})) << "the day's schedule";
    now = 0x800000FFu;
    EXPECT_EQ(Round(s).first, Calls{});
    now = 0x80000100u;
    EXPECT_EQ(Round(s).first, (Calls{"StartDatabaseReset", "ScheduleReset"}));
}

TEST_F(AuxRoutinesTest, NetWareRefreshNeedsTheClientAndTheSetting) {
    netware = false;
    AuxRoutineState s = StartAuxRoutines();
    EXPECT_EQ(Round(s).first, Calls{});
    s.netware = true;
    Settings().NameDiscoveryNetWareUser = 0;
    EXPECT_EQ(Round(s).first, Calls{});
    EndAuxRoutines(AuxRoutineState{});
    EXPECT_EQ(calls, (Calls{"FreeReportSchedule", "FreeAlerts"})) << "no client to end";
}

TEST_F(AuxRoutinesTest, BlockOnlyModeLeavesOutAlertsReportsAndExpiry) {
    Settings().BlockOnlyMode = 1;
    AuxRoutineState s = StartAuxRoutines();
    EXPECT_EQ(calls, (Calls{"ReadThreadSettings", "ScheduleReset", "InitNetWare"}));
    alert_due = true;
    report_due = true;
    day = 18;
    EXPECT_EQ(Round(s).first, (Calls{"ScheduleReset"}));
    now = next_reset;
    EXPECT_EQ(Round(s).first, (Calls{"StartDatabaseReset", "ScheduleReset"})) << "the reset still runs";
    calls.clear();
    EndAuxRoutines(s);
    EXPECT_EQ(calls, (Calls{"EndNetWare"}));
}

TEST_F(AuxRoutinesTest, TheThreadWaitsUnderTheClockAndEndsOnTheStopEvent) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped(clock);
    netware = false;
    std::thread thread([] { AuxRoutines(); });
    clock->WaitForSleepers(1);  // idle: nothing due
    StopEvent().Set();
    thread.join();
    EXPECT_EQ(calls.back(), "FreeAlerts");
}

TEST_F(AuxRoutinesTest, InitNetBiosHandsTheAdapterAddressToTheDecoder) {
    CaptureSideCalls saved = CaptureSideSeam();
    std::optional<std::array<uint8_t, 6>> adapter;
    std::vector<std::array<uint8_t, 6>> handed;
    CaptureSideSeam().AdapterAddress = [&] { return adapter; };
    CaptureSideSeam().SetOwnHardwareAddress = [&](const std::array<uint8_t, 6>& a) { handed.push_back(a); };
    InitNetBios();
    EXPECT_TRUE(handed.empty()) << "an offline adapter gives none";
    adapter = std::array<uint8_t, 6>{0x02, 0, 0, 0, 0, 0xEE};
    InitNetBios();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], *adapter);
    CaptureSideSeam() = saved;
}

}  // namespace
}  // namespace engine
