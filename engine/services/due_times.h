#pragma once
// When an alert or a scheduled report runs next. A time of day (minutes after midnight) is that
// time on the local clock, and every later day, week or month is found on the local calendar
// (mktime), never by adding 86400 or 604800 seconds: a 17:00 report stays at 17:00 on the local
// clock on the day of a daylight-saving change and after it, as on any other day. A run missed while the engine was down is
// not made up: the next run is always the first one after now.

#include "include/console/alert_entry.h"
#include "include/console/schedule_entry.h"
#include "include/vtldata/vtldata.h"

namespace engine {

// The next run of an enabled alert after GetTimeNow(), or after `now`; 0 for a disabled alert,
// an unknown Type, a periodic alert with Freq 0 (it would never move on), or a time that cannot
// be converted.
//   Type 1 (daily): When minutes after today's midnight when that is still ahead, else tomorrow.
//   Type 0 (periodic): From window start S, To window end E, step Freq hours. The runs are S +
//     Freq, S + 2 Freq ... up to E; past E the next is the next day's S. A window with From >= To
//     runs across midnight. The first step is not held to the window's end.
DBTime NextAlertDue(const console::AlertEntry& entry);
DBTime NextAlertDue(const console::AlertEntry& entry, DBTime now);

// The next run of an enabled schedule; 0 for a disabled one or an unknown Freq.
//   Freq 1 (daily): When minutes after today's midnight, else tomorrow's.
//   Freq 2 (weekly): on weekday Date (held to 0..6, Sunday 0) of this week, else of next week.
//   Freq 3 (monthly): on day Date (1 for 0 or less; a shorter month's last day for a day it
//     lacks) of this month, else of next month.
DBTime NextReportDue(const console::ScheduleEntry& entry);
DBTime NextReportDue(const console::ScheduleEntry& entry, DBTime now);

}  // namespace engine
