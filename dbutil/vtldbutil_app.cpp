#include "dbutil/vtldbutil_app.h"

#include <cstdio>

#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/make_database.h"
#include "dbutil/dbutil_strings.h"
#include "platform/fs/file_system.h"
#include "platform/log/log_file.h"

namespace dbutil {
namespace {

// The value is read into room for 260 bytes: a longer one cannot be read at all.
constexpr size_t kMaxProgramDirectory = 259;

}  // namespace

CVtldbutilApp::CVtldbutilApp(UtilityDisplays displays, dblib::DatabaseMaker maker)
    : displays_(std::move(displays)), maker_(std::move(maker)) {
    if (!maker_) maker_ = &dblib::MakeDatabase;
    if (displays_.messages == nullptr) displays_.messages = &standard_error_;
    RegisterDbUtilStrings();
}

int CVtldbutilApp::Run(const std::vector<std::string>& words) {
    InitInstance(words);
    // ExitInstance: the exit code follows the success flag.
    return success_ ? 0 : 1;
}

bool CVtldbutilApp::InitInstance(const std::vector<std::string>& words) {
    success_ = true;
    std::string directory;
    if (dblib::ReadProgramDirectory(&directory) && directory.size() <= kMaxProgramDirectory) {
        program_directory_ = directory;
        platform::fs::ChangeDirectory(program_directory_);
    }
    if (program_directory_.empty()) {
        success_ = false;
        return false;
    }

    log_file_ = program_directory_;
    if (log_file_.back() != '/' && log_file_.back() != '\\') log_file_ += '/';
    log_file_ += "vtldbutl.log";
    platform::log::LogFile(log_file_, platform::log::LineForm::kTimeColon).Empty();
    dblib::SetHostLogFile(log_file_);
    dblib::InstallHostLogHook();
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += word;
    }
    dblib::WriteLog(line);

    command_line_.Parse(words);
    switch (command_line_.command()) {
        case DBUtilCommandLine::kConvert:
            success_ = ConvertDatabase(command_line_.first_path(), command_line_.version());
            break;
        case DBUtilCommandLine::kMerge:
            success_ = Merge(command_line_.first_path(), command_line_.second_path(),
                             command_line_.merge_number());
            break;
        case DBUtilCommandLine::kNone:
        case DBUtilCommandLine::kInvalid:
            ShowMessage(kInvalidCommand);
            success_ = false;
            break;
    }
    return false;
}

ProgressViewMaker CVtldbutilApp::ProgressMaker() const {
    if (command_line_.silent()) return {};
    return displays_.progress;
}

void CVtldbutilApp::ShowMessage(std::string_view text) {
    if (command_line_.silent()) {
        dblib::WriteLog(text);
        standard_error_.Show(text);
        return;
    }
    displays_.messages->Show(text);
}

void CVtldbutilApp::ShowMessage(uint32_t string_id) { ShowMessage(DbUtilString(string_id)); }

}  // namespace dbutil
