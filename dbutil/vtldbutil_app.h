#pragma once
// CVtldbutilApp: the database utility. It reads the program directory and works there, keeps its
// log vtldbutl.log in it (emptied at each start, the command line its first line), and runs the
// one command of its command line:
//   - /convert: ConvertDatabase, exit code 0 when the conversion succeeded, else 1;
//   - /merge: the merge, exit code 0 only for a merge result of 0;
//   - none or an invalid command: "Invalid command", exit code 1.
// A missing or empty program directory ends the program with 1 before anything is logged.
//
// Messages go to the MessageDisplay, except with /silent: then no message ever waits for a user
// (the restart program runs a silent merge and waits for its end without limit); each message
// that would still be shown goes to the log and to standard error instead. A silent run makes no
// progress window either.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dblib/merge_database.h"
#include "dbutil/command_line.h"
#include "dbutil/message_display.h"
#include "dbutil/progress_dialog.h"

namespace dbutil {

// What the program shows its user through; a run without a window leaves the progress maker
// empty and writes messages to standard error.
struct UtilityDisplays {
    ProgressViewMaker progress;
    MessageDisplay* messages = nullptr;
};

class CVtldbutilApp {
public:
    // `maker` makes the database objects by version word (MakeDatabase when empty).
    explicit CVtldbutilApp(UtilityDisplays displays = {}, dblib::DatabaseMaker maker = {});

    // Start and end of the program for the words after its name: the exit code.
    int Run(const std::vector<std::string>& words);

    // Converts the database at `path` (none: the program directory's, with its version from the
    // registry) to the version word `version` (major 0: the source's major, sub-version 4).
    bool ConvertDatabase(const std::string& path, uint32_t version);
    // Merges the database in `source` into the one in `destination`: true for merge result 0.
    bool Merge(const std::string& destination, const std::string& source, int32_t number);
    // The merge's progress: shows a text, sets a new range, sets the position; false once Cancel
    // was pressed. `dialog` is the CProgressDialog, or null.
    static bool MergeProgressCallback(const char* text, uint32_t position, uint32_t range,
                                      void* dialog);

    // Shows a message, or with /silent writes it to the log and to standard error.
    void ShowMessage(std::string_view text);
    void ShowMessage(uint32_t string_id);

    const std::string& program_directory() const { return program_directory_; }
    const std::string& log_file() const { return log_file_; }
    const DBUtilCommandLine& command_line() const { return command_line_; }
    bool success() const { return success_; }

private:
    bool InitInstance(const std::vector<std::string>& words);
    ProgressViewMaker ProgressMaker() const;

    UtilityDisplays displays_;
    StandardErrorMessages standard_error_;
    dblib::DatabaseMaker maker_;
    std::string program_directory_;
    std::string log_file_;
    DBUtilCommandLine command_line_;
    bool success_ = true;
};

}  // namespace dbutil
