#include "platform/log/module_log.h"

#include <atomic>

namespace platform::log {
namespace {

std::atomic<void (*)(std::string_view)> g_write_line{nullptr};
std::atomic<void (*)(std::string_view, int, int)> g_system_error{nullptr};

}  // namespace

void SetModuleLogHook(const ModuleLogHook& hook) {
    g_write_line.store(hook.write_line, std::memory_order_release);
    g_system_error.store(hook.system_error, std::memory_order_release);
}

void ModuleLogLine(std::string_view text) {
    if (auto write_line = g_write_line.load(std::memory_order_acquire)) write_line(text);
}

void ModuleLogSystemError(std::string_view unit, int line, int code) {
    if (auto system_error = g_system_error.load(std::memory_order_acquire)) {
        system_error(unit, line, code);
    }
}

}  // namespace platform::log
