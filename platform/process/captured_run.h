#pragma once
// Running a program for its output: started with an argument list (looked up along PATH, never
// through a shell), in the C locale, its standard output read to its end.

#include <string>
#include <vector>

namespace platform::process {

// Runs `program` with `args` after argv[0] and collects its standard output (its standard error
// goes to /dev/null). Answers the exit code, or -1 when it could not run or ended by a signal.
int RunCaptured(const std::string& program, const std::vector<std::string>& args, std::string* output);

}  // namespace platform::process
