#pragma once
// The corrections a report's parameters get before they are sent, by report kind: the
// application performance report, the e-mail report and the bandwidth report. The console and
// the web extension apply the same ones.

#include "include/console/report_params.h"

namespace console {

// Only for BreakBy 12: Options loses 0x200000 and gains 0x70000, Flags gains 0x20000040; BaseCode
// 5 clears Options 0x80000 and 0x200000; BaseCode 6 sets Options 0x80000 and clears Flags
// 0x20000000. SortOrder 0 to 5 or 90 clears Flags bit 2; 10, 20, 21, 30, 40, 50, 60, 70, 80 set it.
void NormalizePerformance(ReportParams* params);

// Only for BreakBy 11: ColorBy 1, Flags bit 1 cleared; SortOrder 0 to 2 clears Flags bit 2, 3 to
// 6 sets it.
void NormalizeMail(ReportParams* params);

// ColorBy 3, BreakBy 13, Flags bits 1 and 2 cleared and 0x10 set, BaseCode 0, SortOrder 0.
void NormalizeBandwidth(ReportParams* params);

}  // namespace console
