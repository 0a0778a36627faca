#include "engine/services/schedule_table_seam.h"

namespace engine {

ScheduleTableCalls DefaultScheduleTableCalls() {
    ScheduleTableCalls calls;
    calls.AlertWritten = [](std::uint32_t) {};
    calls.ScheduleWritten = [](std::uint32_t, bool) {};
    calls.ScheduleRemoved = [](std::uint32_t) {};
    return calls;
}

ScheduleTableCalls& ScheduleTableSeam() {
    static ScheduleTableCalls calls = DefaultScheduleTableCalls();
    return calls;
}

}  // namespace engine
