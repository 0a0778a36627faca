#include "engine/names/aux_routines.h"

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/names/aux_routine_seam.h"
#include "engine/names/capture_side_seam.h"
#include "engine/names/node_status_pending.h"
#include "engine/storage/database_reset.h"

namespace engine {
namespace {

constexpr uint32_t kIdleWaitMs = 100;

}  // namespace

AuxRoutineState StartAuxRoutines() {
    AuxRoutineCalls& c = AuxRoutineSeam();
    c.ReadThreadSettings();
    AuxRoutineState state;
    const uint32_t now = c.Now();
    state.user_refresh_mark = now;
    state.day = c.LocalDay(now);
    state.next_reset = c.ScheduleReset();
    PendingNodeStatus().reply().Set();
    state.netware = c.InitNetWare();
    if (!Settings().BlockOnlyMode) {
        c.LoadReportSchedule();
        c.LoadAlerts();
    }
    return state;
}

uint32_t AuxRound(AuxRoutineState& state) {
    AuxRoutineCalls& c = AuxRoutineSeam();
    const EngineSettings& s = Settings();
    const uint32_t now = c.Now();
    uint32_t wait = 0;
    // "No reset" is a time too, 2038-01-19 03:14:07: from then on every round would be past it.
    if (state.next_reset != kNoReset && now >= state.next_reset) {
        c.StartDatabaseReset();
        state.next_reset = c.ScheduleReset();
    } else if (c.LocalDay(now) != state.day) {
        state.day = c.LocalDay(now);
        if (!s.BlockOnlyMode && c.CaptureRunning()) c.RunExpiry();
        state.next_reset = c.ScheduleReset();
        wait = kIdleWaitMs;
    } else if (s.NameDiscoveryNetWareUser && state.netware && now >= state.user_refresh_mark) {
        c.ReadThreadSettings();
        state.user_refresh_mark = now + static_cast<uint32_t>(s.UserQueryInterval);
        c.RefreshNetWareUsers();
    } else {
        uint32_t address = 0;
        std::array<uint8_t, 6> mac{};
        uint8_t flags = 0;
        if (c.NextMachineToQuery(&address, &mac, &flags)) {
            c.ResolvePendingAddress(address, mac.data(), flags);
        } else {
            wait = kIdleWaitMs;
        }
    }
    if (!s.BlockOnlyMode) {
        if (c.IsAlertDue(now)) {
            c.RunDueAlerts();
        } else if (c.IsReportDue(now)) {
            c.RunDueReports();
        }
    }
    return wait;
}

void EndAuxRoutines(const AuxRoutineState& state) {
    AuxRoutineCalls& c = AuxRoutineSeam();
    if (!Settings().BlockOnlyMode) {
        c.FreeReportSchedule();
        c.FreeAlerts();
    }
    if (state.netware) c.EndNetWare();
}

int AuxRoutines() {
    AuxRoutineState state = StartAuxRoutines();
    while (!StopEvent().IsSet()) {
        const uint32_t wait = AuxRound(state);
        if (wait != 0) StopEvent().Wait(wait);
    }
    EndAuxRoutines(state);
    return 0;
}

void InitNetBios() {
    CaptureSideCalls& capture = CaptureSideSeam();
    if (auto address = capture.AdapterAddress()) capture.SetOwnHardwareAddress(*address);
}

}  // namespace engine
