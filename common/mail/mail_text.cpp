#include "common/mail/mail_text.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/runtime/clock.h"

namespace mail {
namespace {

constexpr char kWeekdays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Encoded lines stay within 76 characters, the soft break's "=" included.
constexpr std::size_t kMaxEncodedLine = 76;

// Counts the identifiers made while the process runs.
std::atomic<unsigned> g_message_count{0};

tm LocalTime(std::time_t now) {
    tzset();
    tm local{};
    localtime_r(&now, &local);
    return local;
}

std::time_t ClockNow() {
    return static_cast<std::time_t>(platform::runtime::SystemTimeAsUnixSeconds());
}

}  // namespace

std::string FormatMailDate(std::time_t now) {
    const tm local = LocalTime(now);
    char text[64];
    // A four-digit year: readers take a two-digit one for a year of the first century.
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d %s",
                  kWeekdays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  tzname[local.tm_isdst > 0 ? 1 : 0]);
    return text;
}

std::string FormatMailDate() { return FormatMailDate(ClockNow()); }

std::string MakeMessageId(std::time_t now) {
    const tm local = LocalTime(now);
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0') {
        std::snprintf(host, sizeof(host), "host");
    }
    const unsigned count = g_message_count.fetch_add(1);
    char text[400];
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%02d%02d.%u@%s", local.tm_mon + 1,
                  local.tm_mday, local.tm_year, local.tm_hour, local.tm_min, local.tm_sec, count,
                  host);
    return text;
}

std::string MakeMessageId() { return MakeMessageId(ClockNow()); }

std::string EncodeQuotedPrintable(std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        const std::size_t width = literal ? 1 : 3;
        // Room is kept for the soft break's "=" unless this is the line's last character.
        if (column + width > kMaxEncodedLine - (last ? 0 : 1)) {
            out += "=\n";
            column = 0;
        }
        if (literal) {
            out += static_cast<char>(c);
        } else {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
        column += width;
    }
    return out;
}

}  // namespace mail
