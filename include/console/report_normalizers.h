#pragma once
// The corrections a report's parameters get before they are sent, by report kind: the
// application performance report, the e-mail report and the bandwidth report. The console and
// the web extension apply the same ones. NormalizeReportParams is the server's own: the engine
// applies it to every report it runs, whoever asked for it.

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

// The corrections every report run applies before it runs: report kinds whose BaseCode or
// ColorBy pick a style get a valid one, and the events report never sums its rows into one.
// BreakBy 12 (application performance): a BaseCode outside 5..7 becomes 5. BreakBy 10 (network
// map): a ColorBy other than 12 and 13 becomes 12. BreakBy 11 (e-mail): a BaseCode outside 2..4
// becomes 2. BreakBy 8 (events): Flags 0x10 (one summary row) is cleared.
void NormalizeReportParams(ReportParams* params);

}  // namespace console
