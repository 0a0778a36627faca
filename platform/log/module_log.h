#pragma once
// The log of small modules that several deliverables carry (password file, record scrambler,
// database layer). Each deliverable points the hook at its own log functions when it starts;
// until then the modules' lines go nowhere.

#include <string_view>

namespace platform::log {

struct ModuleLogHook {
    // Writes one text line to the deliverable's log.
    void (*write_line)(std::string_view text) = nullptr;
    // Logs a system error as the deliverable does: source unit, source line, error code.
    void (*system_error)(std::string_view unit, int line, int code) = nullptr;
};

void SetModuleLogHook(const ModuleLogHook& hook);

void ModuleLogLine(std::string_view text);
void ModuleLogSystemError(std::string_view unit, int line, int code);

}  // namespace platform::log
