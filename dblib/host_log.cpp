#include "dblib/host_log.h"

#include <mutex>

#include "platform/fs/error.h"
#include "platform/log/log_file.h"
#include "platform/log/module_log.h"

namespace dblib {
namespace {

constexpr size_t kMaxSystemErrorLine = 1023;

std::mutex g_mutex;
std::string g_log_file;
HostLineWriter g_writer;

HostLineWriter Writer() {
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_writer;
}

void WriteModuleLine(std::string_view text) { WriteLog(text); }

void WriteModuleSystemError(std::string_view unit, int line, int code) {
    LogSystemError(unit, line, static_cast<uint32_t>(code));
}

}  // namespace

void SetHostLogFile(std::string_view path) {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_log_file.assign(path);
}

std::string HostLogFile() {
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_log_file;
}

void SetHostLineWriter(HostLineWriter writer) {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_writer = std::move(writer);
}

void WriteLog(std::string_view text) {
    if (const HostLineWriter writer = Writer()) {
        writer(text, {});
        return;
    }
    const std::string path = HostLogFile();
    if (path.empty()) return;
    WriteLog(text, path);
}

void WriteLog(std::string_view text, std::string_view log_file) {
    if (const HostLineWriter writer = Writer()) {
        writer(text, log_file);
        return;
    }
    platform::log::LogFile file(log_file, platform::log::LineForm::kTimeColon);
    file.WriteLine(text);
}

void LogSystemError(std::string_view source, int line, uint32_t code) {
    std::string text(source);
    text += " line ";
    text += std::to_string(line);
    text += ' ';
    text += platform::fs::ErrorText(code);
    if (text.size() > kMaxSystemErrorLine) text.resize(kMaxSystemErrorLine);
    WriteLog(text);
}

void InstallHostLogHook() {
    platform::log::ModuleLogHook hook;
    hook.write_line = &WriteModuleLine;
    hook.system_error = &WriteModuleSystemError;
    platform::log::SetModuleLogHook(hook);
}

}  // namespace dblib
