#pragma once
// The due tables of the alerts and scheduled reports: one {id, next run} entry per alert listed
// in [Alert] and per schedule listed in [ReportSchedule] when the schedule thread starts, in list
// order, and the earliest next run of each table (0: none). Schedules saved while the engine runs
// join their table at once; a removed schedule keeps its place with id 0 and never runs again.
// Alerts listed later wait for the next start.
//
// One lock guards both tables, held by the schedule thread (loading, taking the due entries,
// storing their next runs, freeing) and by the console's threads that save alerts and schedules;
// the reports and the mail run outside it. Every change to an entry counts as a new version of
// it, so a next run computed by a report that ran while the console changed or removed its
// schedule never overwrites the console's.

#include <cstdint>
#include <vector>

#include "include/vtldata/vtldata.h"

namespace engine {

// Builds the alert table from [Alert]: each listed alert with its NextAlertDue; then the earliest.
void LoadAlerts();
// Builds the schedule table from [ReportSchedule] with NextReportDue; an entry whose schedule
// cannot be read gets no run (0).
void LoadReportSchedule();
// Empty the tables; until the next load the updates below change nothing.
void FreeAlerts();
void FreeReportSchedule();

// Whether the earliest next run is above 0 and before now.
bool IsAlertDue(DBTime now);
bool IsReportDue(DBTime now);

// The updates of the saved settings. An alert written that is in the table has its next run
// recomputed; a schedule written joins the table (new, or not yet in it) or has its next run
// recomputed; a removed schedule's entry gets id 0 and no run. The earliest follows.
void UpdateAlertDue(std::uint32_t id);
void UpdateScheduleDue(std::uint32_t id, bool is_new);
void ClearScheduleDue(std::uint32_t id);

// An entry that was due when the schedule thread took it: its place in the table, its id, its
// next run, and the version of the entry then.
struct DueEntry {
    std::size_t index = 0;
    std::uint32_t id = 0;
    DBTime due = 0;
    std::uint64_t version = 0;
};

// The entries whose next run is above 0 and not later than the earliest, in table order.
std::vector<DueEntry> TakeDueAlerts();
std::vector<DueEntry> TakeDueReports();
// Stores the next run a run computed for an entry, unless the entry changed (or was removed)
// since it was taken; then the earliest.
void StoreAlertNextRun(const DueEntry& entry, DBTime next);
void StoreReportNextRun(const DueEntry& entry, DBTime next);

// What a table holds now (tests): {id, next run} per entry, and the earliest.
struct DueTableView {
    std::vector<std::pair<std::uint32_t, DBTime>> entries;
    DBTime earliest = 0;
};
DueTableView AlertTable();
DueTableView ScheduleTable();

}  // namespace engine
