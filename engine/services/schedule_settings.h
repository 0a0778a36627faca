#pragma once
// The scheduled reports of vtldata.ini. [ReportSchedule] lists the schedule ids as keys (values
// empty); [Report<id>] holds a schedule's header keys and its ReportParams:
//
//   Type    "%ld", default 0   Freq "%u", default 0   Send   "%u", default 0
//   Enable  "%u", default 0    Date "%u", default 0   szSend at most 62 characters
//   Title   at most 30 chars   When "%u", default 0
//   req-0   the 18 fields of the ReportParams text form, then " %u" node ids while they fit in
//           255 characters; req-1, req-2 ... the next " %u" ids, at most 255 characters each.
//
// Keys of an earlier, longer id list that are no longer needed stay and are never read.

#include <cstdint>

#include "include/console/schedule_entry.h"

namespace engine {

// The number of keys in [ReportSchedule].
std::uint32_t CountSchedules();

// Fills the header of entry->Id (each missing key at its default) and reads its ReportParams
// into entry->Params: the fields from req-0 (those not in the text keep the values the entry
// had), then NodeCount ids from req-0, req-1 ... True only when all 18 fields and every id were
// read and no text is left after the last id; on failure Params holds no ids (NodeCount 0).
bool ReadSchedule(console::ScheduleEntry* entry);

// The first schedule listed in [ReportSchedule] for Id 0, else the one listed after entry->Id:
// its id goes into the entry and the result is ReadSchedule's. False, and the entry unchanged,
// when there is none.
bool FindNextSchedule(console::ScheduleEntry* entry);

// Writes the schedule. An Id of 0 asks for a new schedule: it gets the highest id listed in
// [ReportSchedule] plus 1 (1 when none), chosen and listed under the same lock as the write, and
// entry->Id is set to it. Then the due table is brought up to date. False, with the file
// unchanged, when no id could be given, when Params does not hold its NodeCount ids, when a text
// holds a character the settings file cannot keep (CR, LF, NUL), or when the file cannot be
// written.
bool WriteSchedule(console::ScheduleEntry* entry);

// Deletes [Report<id>] and the id's key in [ReportSchedule] together, then clears the id's due
// entry; false when the file cannot be written.
bool RemoveSchedule(std::uint32_t id);

// Frees the node ids of the entry's ReportParams (NodeCount becomes 0).
void FreeScheduleNodeIds(console::ScheduleEntry* entry);

}  // namespace engine
