#pragma once
// The parameters of the report data objects the console replies' fuzz target feeds, as the
// texts their replies echo: the seeds hold replies that begin with these echoes, so that the
// parsers get past the echo check into their grammars.

namespace fuzz_console_replies {

// Totals by traffic type with cost, baseline and two node ids; a timeline whose reply names its
// classes; application performance; accesses; mail; and the slices reply no kind asks for.
inline constexpr const char* kReportEchoTexts[] = {
    "32817 1700000000:1700007200:0 5 6d0000 1 0 0 2:0:3 -1 0 0 10 0 2 2147418113 2147418114",
    "32818 1700000000:1700007200:0 4 d0000 1 0 0 6:0:3 -1 0 0 10 0 0",
    "32854 1700000000:1700007200:0 20000044 d0000 1 0 0 12:0:1 -1 5 0 10 0 0",
    "32834 1700000000:1700007200:0 4 d0000 1 0 0 7:0:1 -1 0 0 10 0 0",
    "32855 1700000000:1700007200:0 0 0 1 0 0 11:0:1 -1 2 0 10 0 0",
    "0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0",
};

}  // namespace fuzz_console_replies
