#pragma once
// Running tools/demo from a test on the build the test belongs to, with its output kept, and
// reading that output back by section.

#include <map>
#include <string>
#include <vector>

namespace demo_test {

struct DemoOutput {
    int exit_code = -1;  // -1: it did not end by itself
    std::string out;     // standard output
    std::string err;     // standard error

    // The lines of the section whose heading begins with `heading`, without the indent.
    std::vector<std::string> Section(const std::string& heading) const;
    std::string LastLine() const;
};

// Runs tools/demo with `args` and the programs beside this test; `scratch` takes its output files.
DemoOutput RunDemo(const std::vector<std::string>& args, const std::string& scratch);

// The blank-separated fields of a line.
std::vector<std::string> Fields(const std::string& line);

}  // namespace demo_test
