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

// One whole line of `form` stamped with the current time.
std::string FormatLogLine(LineForm form, std::string_view text);

}  // namespace platform::log
