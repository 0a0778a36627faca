#pragma once
// The forms of the programs' log lines and the local time text they begin with.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::log {

enum class LineForm {
    kTimeColon,          // "%c" local time, ":", text, LF (engine, service host)
    kTimeColonBlankCrLf, // "%c" local time, ": ", text, CR LF (console)
    kTextOnly,           // text, LF (diagnostics program)
};

// The local time of `unix_seconds` in the C library's "%c" form (the locale's date and time).
std::string LocalTimeText(int64_t unix_seconds);
// The same for the system time of the runtime clock in force.
std::string CurrentLocalTimeText();

// The text as it goes into a log line: names, URLs and subjects learned from the network reach
// the logs inside texts, so a control character (CR, LF, any below 0x20, and DEL) is replaced by
// '?', and one text can never make a second line that looks like the program's own. Line feeds
// at the very end stay: the system's own texts may end with one, and those make no line of text.
std::string OneLineText(std::string_view text);

// One whole line of `form` stamped with the current time; the text goes in as OneLineText.
std::string FormatLogLine(LineForm form, std::string_view text);

}  // namespace platform::log
