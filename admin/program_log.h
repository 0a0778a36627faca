#pragma once
// The administration program's log, ".\vtl.log" in the program directory: lines of the local time
// in the "%c" form, ": ", the text and CR LF. The first line of a run empties the file (also of
// lines other programs wrote before) and fixes it for the run, whatever name later lines give;
// every later line is appended on its own, so lines the console writes to the same file meanwhile
// stay. A line that cannot be written is dropped and the caller goes on.
//
// The database library and the small shared modules log through the library's host log
// (dblib/host_log.h): the program hands it this log's writer, so that their lines take the same
// form and the run's first line empties the file whoever writes it. `dblib::WriteLog` and
// `dblib::LogSystemError` are the program's log functions.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace admin {

// The log's name, relative to the current directory.
inline constexpr char kProgramLogFile[] = ".\\vtl.log";

class ProgramLog {
public:
    // Writes one line: to `log_file` (kProgramLogFile when empty) at the run's first line, which
    // empties that file, and to the same file at every later one.
    void WriteLine(std::string_view text, std::string_view log_file = {});
    // The file the run writes to (its native path), once the first line fixed it.
    std::optional<std::string> Path() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> path_;
};

// Hands `log` to the database library as its host's line writer and points the shared modules'
// log hook at the library, for as long as `log` lives (RemoveProgramLog undoes it).
void InstallProgramLog(ProgramLog& log);
void RemoveProgramLog();

// Logs "Socket error <code> in file <source> line <line>".
void LogSocketError(std::string_view source, int line, int code);

}  // namespace admin
