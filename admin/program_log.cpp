#include "admin/program_log.h"

#include "admin/admin_strings.h"
#include "dblib/host_log.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/log/log_file.h"

namespace admin {
namespace {

namespace fs = platform::fs;
namespace log = platform::log;

// The file a name stands for, fixed now: later lines go there even if the current directory
// changes.
std::string FixedPath(std::string_view name) {
    std::string native = fs::ResolvePath(name);
    if (!native.empty() && native.front() != '/') native = fs::JoinPath(fs::CurrentDirectory(), native);
    return native;
}

}  // namespace

void ProgramLog::WriteLine(std::string_view text, std::string_view log_file) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!path_) {
        path_ = FixedPath(log_file.empty() ? std::string_view(kProgramLogFile) : log_file);
        log::LogFile(*path_, log::LineForm::kTimeColonBlankCrLf).Empty();
    }
    log::LogFile(*path_, log::LineForm::kTimeColonBlankCrLf).WriteLine(text);
}

std::optional<std::string> ProgramLog::Path() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return path_;
}

void InstallProgramLog(ProgramLog& log) {
    dblib::SetHostLogFile(kProgramLogFile);
    dblib::SetHostLineWriter(
        [&log](std::string_view text, std::string_view log_file) { log.WriteLine(text, log_file); });
    dblib::InstallHostLogHook();
}

void RemoveProgramLog() {
    dblib::SetHostLineWriter({});
    dblib::SetHostLogFile("");
}

void LogSocketError(std::string_view source, int line, int code) {
    dblib::WriteLog(AdminStringWith(kIdsSocketError, {std::to_string(code), source, std::to_string(line)}));
}

}  // namespace admin
