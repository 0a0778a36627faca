#pragma once
// The texts of a mail message that do not depend on who sends it: the Date header's time, the
// Message-ID and the body lines encoded quoted-printable. The engine composes its alert and
// report mail with them, and so does every program that sends mail of its own.
//
// The times are the local time of a moment the caller gives, or of the runtime's clock in force
// (the real clock, or a test's fake one).

#include <ctime>
#include <string>
#include <string_view>

namespace mail {

// The local time of `now` as "Sun, 07 Mar 1999 13:05:09 CET": weekday, day, month, four-digit
// year, time and the C library's name of the standard or daylight time zone.
std::string FormatMailDate(std::time_t now);
std::string FormatMailDate();

// "MMDDYYYhhmmss.N@host": month, day, year from 1900, hour, minute and second of the local
// time (two or more digits each), a counter from 0 for each identifier the process made, and
// the host name ("host" when it cannot be had).
std::string MakeMessageId(std::time_t now);
std::string MakeMessageId();

// One line of text encoded quoted-printable (without its line end): printable ASCII other than
// "=" as it is, blanks as they are except at the line's end, every other byte as "=XX"; lines
// that would pass 76 characters broken with a soft line break ("=" and a line feed).
std::string EncodeQuotedPrintable(std::string_view line);

}  // namespace mail
