#pragma once
// What the name-discovery and schedule thread (`AuxRoutines`) calls beside the name queries:
// the clock, the statistics store's reset and expiry, the identity tables' queue of due
// machines, the NetWare users, and the alerts and scheduled reports (their due tables and runs).
// The defaults are the engine's own. Tests replace the calls.

#include <array>
#include <cstdint>
#include <functional>

namespace engine {

struct AuxRoutineCalls {
    std::function<uint32_t()> Now;
    // The local day of month of a time.
    std::function<int(uint32_t time)> LocalDay;
    std::function<uint32_t()> ScheduleReset;
    std::function<bool()> StartDatabaseReset;
    std::function<void()> RunExpiry;
    std::function<bool()> CaptureRunning;
    // [VTLDATA] DebugLevel and [Name Discovery] Active Queries, read from the settings file.
    std::function<void()> ReadThreadSettings;

    std::function<bool(uint32_t* address, std::array<uint8_t, 6>* mac, uint8_t* flags)>
        NextMachineToQuery;
    std::function<void(uint32_t address, const uint8_t* mac, uint8_t flags)> ResolvePendingAddress;

    // The NetWare client: true when it started.
    std::function<bool()> InitNetWare;
    std::function<void()> RefreshNetWareUsers;
    std::function<void()> EndNetWare;

    std::function<void()> LoadReportSchedule;
    std::function<void()> LoadAlerts;
    std::function<bool(uint32_t now)> IsAlertDue;
    std::function<void()> RunDueAlerts;
    std::function<bool(uint32_t now)> IsReportDue;
    std::function<void()> RunDueReports;
    std::function<void()> FreeReportSchedule;
    std::function<void()> FreeAlerts;
};

AuxRoutineCalls& AuxRoutineSeam();
AuxRoutineCalls DefaultAuxRoutineCalls();

}  // namespace engine
