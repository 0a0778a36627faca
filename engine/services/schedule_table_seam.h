#pragma once
// Where the stored alerts and schedules meet the due tables of the alert and report scheduler:
// after an alert or a schedule has been written, or a schedule removed, its entry in the due table
// is brought up to date. The defaults update the due tables (engine/services/due_tables.h), which
// ignore the calls while the schedule thread has not loaded them; tests replace the calls.

#include <cstdint>
#include <functional>

namespace engine {

struct ScheduleTableCalls {
    // An alert was written: its next run is recomputed when the alert is in the table.
    std::function<void(std::uint32_t id)> AlertWritten;
    // A schedule was written: a new one joins the table, an existing one has its next run
    // recomputed.
    std::function<void(std::uint32_t id, bool is_new)> ScheduleWritten;
    // A schedule was removed: its entry runs no more.
    std::function<void(std::uint32_t id)> ScheduleRemoved;
};

ScheduleTableCalls& ScheduleTableSeam();
ScheduleTableCalls DefaultScheduleTableCalls();

}  // namespace engine
