#pragma once
// The two files vrdiag writes in its current directory, ./vrdiag.log and ./vrdiag.pkt. The report
// and the capture may hold what the machine keeps to itself (addresses, settings, every whole
// frame with any clear-text password in it), so each is made new for its owner alone, whatever
// stood at its name before: a file of that name (in any letter case) is replaced, and a link is
// removed, never followed, so a link planted there cannot send the data elsewhere.

#include <string>
#include <string_view>

namespace diag {

inline constexpr char kReportFileName[] = ".\\vrdiag.log";
inline constexpr char kPacketFileName[] = ".\\vrdiag.pkt";

// Makes `name` a new empty file of mode 0600, open for writing: the descriptor, or -1 with the
// errno in *error.
int CreateOwnerOnlyFile(std::string_view name, int* error);

}  // namespace diag
