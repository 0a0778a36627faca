// vtldbutl: converts or merges the monitor's databases as its command line asks; the outcome is
// the exit code and vtldbutl.log in the program directory.

#include <string>
#include <vector>

#include "dbutil/vtldbutil_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    dbutil::CVtldbutilApp app;
    return app.Run(words);
}
