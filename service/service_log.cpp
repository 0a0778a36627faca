// The service's log lines: the same form and file as the engine's, so VTLDATA.log and the
// engine's vtldata.log are one file holding both kinds of line.

#include <cstdio>
#include <cstring>

#include "platform/log/log_file.h"
#include "service/service_host.h"

namespace service {

void WriteServiceLog(const char* text, const char* file_name) {
    // "%c:" and the text with no blank between, one line feed after it even when the text
    // already ends with one. A file that cannot be opened loses the line silently.
    platform::log::LogFile file(file_name, platform::log::LineForm::kTimeColon);
    file.WriteLine(text != nullptr ? text : "");
}

void LogServiceError(const char* format, std::int32_t number) {
    if (format == nullptr || std::strlen(format) >= 1000) return;
    char message[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The texts take the number as "%d" or "%ld": hand it over as the width asked for.
    if (std::strstr(format, "%l") != nullptr) {
        std::snprintf(message, sizeof message, format, static_cast<long>(number));
    } else {
        std::snprintf(message, sizeof message, format, number);
    }
#pragma GCC diagnostic pop
    OnEngineNotify(message, NotifyWarning);
}

}  // namespace service
