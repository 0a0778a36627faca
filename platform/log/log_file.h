#pragma once
// A program's log file. Every line opens the file for appending, writes the whole line at once
// and closes it again, so other programs may write, rename or delete the file between lines.
// A line that cannot be written is dropped and the caller goes on. A new log is readable by its
// owner only, and a link at a log's path is refused (reported once on standard error). Safe to
// use from several threads.

#include <mutex>
#include <string>
#include <string_view>

#include "platform/log/log_line.h"

namespace platform::log {

class LogFile {
public:
    // `path` in the system's own form: backslashes are separators and letter case does not
    // matter, so "VTLDATA.log" appends to an existing "vtldata.log".
    LogFile(std::string_view path, LineForm form);

    const std::string& Path() const { return path_; }
    LineForm Form() const { return form_; }

    // Appends one line of this file's form; false when it was dropped.
    bool WriteLine(std::string_view text);
    // Empties the file, creating it when missing; false when it cannot be opened.
    bool Empty();

private:
    const std::string path_;
    const LineForm form_;
    std::mutex mutex_;
};

}  // namespace platform::log
