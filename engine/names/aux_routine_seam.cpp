#include "engine/names/aux_routine_seam.h"

#include <ctime>

#include "engine/capture/capture_source.h"
#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/names/name_queries.h"
#include "engine/netware/netware_users.h"
#include "engine/services/alert_runs.h"
#include "engine/services/due_tables.h"
#include "engine/storage/engine_database.h"
#include "platform/log/debug_trace.h"
#include "platform/profile/profile.h"

namespace engine {

AuxRoutineCalls DefaultAuxRoutineCalls() {
    AuxRoutineCalls c;
    c.Now = [] { return static_cast<uint32_t>(GetTimeNow()); };
    c.LocalDay = [](uint32_t time) {
        const time_t t = time;
        tm local{};
        localtime_r(&t, &local);
        return local.tm_mday;
    };
    c.ScheduleReset = [] { return static_cast<uint32_t>(engine::ScheduleReset()); };
    c.StartDatabaseReset = [] { return engine::StartDatabaseReset(); };
    c.RunExpiry = [] { engine::RunExpiry(); };
    c.CaptureRunning = [] { return TheCaptureSource().IsOpen(); };
    c.ReadThreadSettings = [] {
        const std::string& file = Settings().SettingsFile;
        if (file.empty()) return;
        const platform::profile::Profile ini(file);
        platform::log::SetDebugLevel(ini.GetInt("VTLDATA", "DebugLevel", 0));
        SetActiveQueries(ini.GetInt("Name Discovery", "Active Queries", 1) != 0);
    };
    c.NextMachineToQuery = [](uint32_t* address, std::array<uint8_t, 6>* mac, uint8_t* flags) {
        return Identities().NextMachineToQuery(address, mac, flags);
    };
    c.ResolvePendingAddress = [](uint32_t address, const uint8_t* mac, uint8_t flags) {
        engine::ResolvePendingAddress(address, mac, flags);
    };
    c.InitNetWare = [] { return engine::InitNetWare() != 0; };
    c.RefreshNetWareUsers = [] { engine::RefreshNetWareUsers(); };
    // The NetWare client stays loaded for the life of the engine library.
    c.EndNetWare = [] {};
    c.LoadReportSchedule = [] { engine::LoadReportSchedule(); };
    c.LoadAlerts = [] { engine::LoadAlerts(); };
    c.IsAlertDue = [](uint32_t now) { return engine::IsAlertDue(now); };
    c.RunDueAlerts = [] { engine::RunDueAlerts(); };
    c.IsReportDue = [](uint32_t now) { return engine::IsReportDue(now); };
    c.RunDueReports = [] { engine::RunDueReports(); };
    c.FreeReportSchedule = [] { engine::FreeReportSchedule(); };
    c.FreeAlerts = [] { engine::FreeAlerts(); };
    return c;
}

AuxRoutineCalls& AuxRoutineSeam() {
    static AuxRoutineCalls calls = DefaultAuxRoutineCalls();
    return calls;
}

}  // namespace engine
