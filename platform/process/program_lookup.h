#pragma once
// Programs and libraries named without a folder are found beside the running program, as in the
// installation and the build tree alike (never in the program directory, which holds data).

#include <string>

namespace platform::process {

// name itself when it holds a slash; otherwise the file of that name beside the running program
// when there is one, else empty.
std::string FindBesideRunningProgram(const std::string& name);

}  // namespace platform::process
