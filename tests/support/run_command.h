#pragma once
// Runs a program (found on the search path, never through a shell) and waits for it: true when
// it exited with status 0. Tests use it for the commands that set up their network namespaces.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

bool RunCommand(const std::string& program, const std::vector<std::string>& args);

// What a program wrote and how it ended, for the tests of a program's command line.
struct ProgramRun {
    int exit_code = -1;  // -1: it did not start or it ended by a signal
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs `program` (a path) with `args`, standard input from /dev/null, in the environment of the
// test (its machine root included), and waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

// `ip` with the arguments given.
inline bool RunIp(const std::vector<std::string>& args) { return RunCommand("ip", args); }

// Reads the line with the port number that a helper server writes into a pipe once it listens;
// 0 when none came within a minute.
std::uint16_t ReadPortLine(int pipe);

}  // namespace test_support
