// vtldbutl: converts or merges the monitor's databases as its command line asks; the outcome is
// the exit code and vtldbutl.log in the program directory. With /silent it makes no window and
// no message waits for a user.

#include <cstdio>
#include <string>
#include <vector>

#include "dblib/database_version.h"
#include "dbutil/command_line.h"
#include "dbutil/utility_windows.h"
#include "dbutil/vtldbutil_app.h"
#include "platform/fs/file_modes.h"

namespace {

constexpr char kUsage[] =
    "usage: vtldbutl /convert [PATH] [/v VERSION] [/silent]\n"
    "       vtldbutl /merge DESTINATION SOURCE [/silent]\n"
    "  /convert  converts a database in place: the one at PATH (a directory holding VTLDBASE.*, or\n"
    "            one of its files), or without PATH the program directory's, from the version the\n"
    "            registry's \"Database Version\" names to VERSION (major in the low 16 bits:\n"
    "            2 legacy, 3 Jet, 5 Oracle; sub-version in the high ones: 0x40003 for the current\n"
    "            Jet database, 0x40005 for the Oracle tables); without /v the current sub-version\n"
    "            of the same major\n"
    "  /merge    merges the database in the directory SOURCE into the one in DESTINATION\n"
    "  /silent   no window, and no message box that waits for a user\n"
    "Switches begin with / or - in any letter case. It works in the program directory (the Setup\n"
    "key's \"Program Directory\" in the registry of $VANTREL_ROOT) and logs to vtldbutl.log there.\n"
    "Exit code 0 for a conversion that succeeded and a merge whose result is 0, else 1.\n";

}  // namespace

int main(int argc, char** argv) {
    platform::fs::SetProgramUmask();
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || (words.size() == 1 && (words[0] == "--help" || words[0] == "-h"))) {
        // Asked for: the forms on standard output; no command at all: on standard error, and 1.
        std::fputs(kUsage, words.empty() ? stderr : stdout);
        return words.empty() ? 1 : 0;
    }
    if (const std::string missing = dblib::MissingProgramDirectoryText(); !missing.empty()) {
        std::fprintf(stderr, "vtldbutl: %s\n", missing.c_str());
        return 1;
    }
    dbutil::DBUtilCommandLine line;
    line.Parse(words);
    if (line.silent()) {
        dbutil::CVtldbutilApp app;
        return app.Run(words);
    }
    return dbutil::RunWithWindows(argc, argv, words);
}
