#include "platform/log/log_line.h"

#include <ctime>

#include "platform/runtime/clock.h"

namespace platform::log {

std::string LocalTimeText(int64_t unix_seconds) {
    const time_t t = static_cast<time_t>(unix_seconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) return std::string();
    char text[256];
    const size_t n = strftime(text, sizeof(text), "%c", &local);
    return std::string(text, n);
}

std::string CurrentLocalTimeText() {
    return LocalTimeText(runtime::SystemTimeAsUnixSeconds());
}

std::string OneLineText(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '\n') --end;
    std::string clean(text);
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(clean[i]);
        if (c < 0x20 || c == 0x7F) clean[i] = '?';
    }
    return clean;
}

std::string FormatLogLine(LineForm form, std::string_view raw) {
    const std::string text = OneLineText(raw);
    std::string line;
    switch (form) {
    case LineForm::kTimeColon:
        line = CurrentLocalTimeText();
        line += ':';
        line += text;
        line += '\n';
        break;
    case LineForm::kTimeColonBlankCrLf:
        line = CurrentLocalTimeText();
        line += ": ";
        line += text;
        line += "\r\n";
        break;
    case LineForm::kTextOnly:
        line = text;
        line += '\n';
        break;
    }
    return line;
}

}  // namespace platform::log
