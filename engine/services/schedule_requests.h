#pragma once
// The console's schedule requests: the number of scheduled reports, the schedule after a given
// one, saving a schedule (an Id of 0 makes a new one) and deleting one. The words of these
// requests travel big-endian; the schedule's 124-byte header little-endian.
//
// A schedule reply: the first frame holds the u32 result, the header and the ReportParams text
// with as many " %u" node ids as fit (the text part at most 1897 characters) and a NUL; each
// further frame holds the next " %u" ids and a NUL; the empty frame ends the reply.

#include <cstdint>
#include <span>

#include "include/console/schedule_entry.h"

namespace engine {

struct ConsoleConnection;

// The reply: u32 BE the number of schedules, 0 in BlockOnlyMode.
int GetScheduleCount(ConsoleConnection& connection, std::span<std::uint8_t> data);
// `entry` as the server has read it: its Id names the schedule before the wanted one (0: the
// first). The reply carries the schedule found, or the entry as sent when there is none.
int GetNextSchedule(ConsoleConnection& connection, console::ScheduleEntry& entry);
// The reply carries the schedule as stored (a new one with its id), or as sent when it could
// not be stored.
int SaveSchedule(ConsoleConnection& connection, console::ScheduleEntry& entry);
// Data: at least 4 bytes, the u32 BE id. Reply u32 BE 1 when it is gone, 0 when the settings
// file could not be written.
int DeleteSchedule(ConsoleConnection& connection, std::span<std::uint8_t> data);

}  // namespace engine
