#pragma once
// The rating engine's run: reads Tagwell.cfg in a directory, rates each host of the site list
// (on the calling thread, or with NumThread worker slots) and appends "%3d=%s" for each host rated
// above 0 to the rated list. The program's main is this run with the current directory and the
// process's standard streams; tests run it in-process.
//
// The hosts come from the administration program's list of monitored traffic (internal hosts
// included); each is fetched as it stands, through the proxy when one is set.

#include <cstdio>
#include <string>

namespace rating {

struct TagwellEnvironment {
    // Where Tagwell.cfg is read, and the default files are.
    std::string directory;
    // Every log message is also written here with a line end (null: nowhere).
    std::FILE* console = nullptr;
    // Descriptors of the terminal (-1: none); used only when they are terminals.
    int terminal_input = -1;
    int terminal_output = -1;
};

// 1 when a start-up step failed (site list, rated list), else 0, also when the tables could not
// be loaded.
int RunTagwell(const TagwellEnvironment& environment);

// Loads the category file and then the keyword file named by the settings; 0 (logged
// "LoadTagwelline failed" by the run) when either is missing or empty.
int LoadTagwelline(const std::string& category_file, const std::string& keyword_file);
// Empties the keyword list, the order numbers, the category table and the relationship lines.
void UnloadTagwelline();

}  // namespace rating
