#pragma once
// The console's and the engine's settings files in the report, as they stand in the current
// directory (found whatever their letter case), each after its heading. Every key named Password,
// in any section, shows as "(hidden)": [Database] holds the Oracle password's scramble text,
// which anyone may turn back into the password, and the report goes to support.

#include <string>
#include <string_view>

#include "diag/diag_report.h"

namespace diag {

// A settings line as the report shows it: "Password=..." (any case, blanks around the key) as
// "Password=(hidden)", every other line as it is.
std::string HidePasswordLine(std::string_view line);

// "VTL.CFG contents" and VTL.cfg, then "vtldata.ini contents" and vtldata.ini; a missing file
// adds only its heading.
void WriteSettingsFiles(DiagReport& report);

}  // namespace diag
