#include "engine/core/engine_log.h"

#include <cerrno>
#include <cstdarg>
#include <mutex>

#include "engine/core/engine_strings.h"
#include "platform/log/debug_trace.h"
#include "platform/log/log_file.h"
#include "platform/log/module_log.h"
#include "platform/strings/message_template.h"

namespace engine {
namespace {

// Held in a function: the library's load sets it from a constructor that may run before the
// initialisers of namespace-scope objects.
struct LogPath {
    std::mutex lock;
    std::string path;  // none until the library has loaded
};

LogPath& TheLogPath() {
    static LogPath* path = new LogPath;  // never destroyed: threads may log during exit
    return *path;
}

constexpr int kTraceLevel = 0;  // the callers have decided by DebugLevel already

}  // namespace

void SetEngineLogPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(TheLogPath().lock);
    TheLogPath().path = path;
}

std::string EngineLogPath() {
    std::lock_guard<std::mutex> hold(TheLogPath().lock);
    return TheLogPath().path;
}

bool EmptyEngineLog() {
    platform::log::LogFile log(EngineLogPath(), platform::log::LineForm::kTimeColon);
    return log.Empty();
}

void WriteLog(std::string_view text, const std::string& file) {
    const std::string path = file.empty() ? EngineLogPath() : file;
    if (path.empty()) return;  // before the load there is no log to write to
    platform::log::LogFile log(path, platform::log::LineForm::kTimeColon);
    log.WriteLine(text);
}

void LogSystemError(std::string_view unit, int line, int code) {
    WriteLog(std::string(unit) + " line " + std::to_string(line) + " error " +
             std::to_string(code));
}

void LogResourceString(unsigned message_id) {
    const std::string text = FormatResourceMessage(message_id, 255);
    if (!text.empty()) WriteLog(text);
}

std::string FormatResourceMessage(unsigned message_id, size_t max_chars,
                                  std::initializer_list<std::string_view> inserts) {
    RegisterEngineStrings();
    std::optional<std::string> text =
        platform::strings::LoadAndFill(kEngineStrings, message_id, inserts);
    if (!text) {
        LogSystemError(kSpineUnit, __LINE__, ENOENT);
        return {};
    }
    if (text->size() > max_chars) text->resize(max_chars);
    return *text;
}

void DebugTrace(const char* /*format*/, ...) {}

void TraceSourceLine(std::string_view unit, int line) {
    platform::log::TraceSourceLine(kTraceLevel, unit, line);
}

void InstallModuleLogHook() {
    platform::log::ModuleLogHook hook;
    hook.write_line = [](std::string_view text) { WriteLog(text); };
    hook.system_error = [](std::string_view unit, int line, int code) {
        LogSystemError(unit, line, code);
    };
    platform::log::SetModuleLogHook(hook);
}

}  // namespace engine
