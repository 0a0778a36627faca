#pragma once
// The corrections every report run applies to its ReportParams before it runs: report kinds
// whose BaseCode or ColorBy pick a style get a valid one, and the events report never sums its
// rows into one.

#include "include/console/report_params.h"

namespace engine {

// BreakBy 12 (application performance): a BaseCode outside 5..7 becomes 5. BreakBy 10 (network
// map): a ColorBy other than 12 and 13 becomes 12. BreakBy 11 (e-mail): a BaseCode outside 2..4
// becomes 2. BreakBy 8 (events): Flags 0x10 (one summary row) is cleared.
void NormalizeReportParams(console::ReportParams* params);

}  // namespace engine
