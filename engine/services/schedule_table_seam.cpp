#include "engine/services/schedule_table_seam.h"

#include "engine/services/due_tables.h"

namespace engine {

ScheduleTableCalls DefaultScheduleTableCalls() {
    ScheduleTableCalls calls;
    calls.AlertWritten = [](std::uint32_t id) { UpdateAlertDue(id); };
    calls.ScheduleWritten = [](std::uint32_t id, bool is_new) { UpdateScheduleDue(id, is_new); };
    calls.ScheduleRemoved = [](std::uint32_t id) { ClearScheduleDue(id); };
    return calls;
}

ScheduleTableCalls& ScheduleTableSeam() {
    static ScheduleTableCalls calls = DefaultScheduleTableCalls();
    return calls;
}

}  // namespace engine
