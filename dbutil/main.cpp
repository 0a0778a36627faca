// vtldbutl: converts or merges the monitor's databases as its command line asks; the outcome is
// the exit code and vtldbutl.log in the program directory. With /silent it makes no window and
// no message waits for a user.

#include <string>
#include <vector>

#include "dbutil/command_line.h"
#include "dbutil/utility_windows.h"
#include "dbutil/vtldbutil_app.h"
#include "platform/fs/file_modes.h"

int main(int argc, char** argv) {
    platform::fs::SetProgramUmask();
    const std::vector<std::string> words(argv + 1, argv + argc);
    dbutil::DBUtilCommandLine line;
    line.Parse(words);
    if (line.silent()) {
        dbutil::CVtldbutilApp app;
        return app.Run(words);
    }
    return dbutil::RunWithWindows(argc, argv, words);
}
