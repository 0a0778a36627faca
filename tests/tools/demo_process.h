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

// tools/demo started and left to run (--serve): its output read as it comes, SIGINT sent to the
// script alone (as a user's kill -INT would; a terminal's Ctrl-C reaches its run as well), and
// its end waited for.
class RunningDemo {
public:
    RunningDemo(const std::vector<std::string>& args, const std::string& scratch);
    // Ends what still runs of it: SIGINT, and SIGKILL after a minute.
    ~RunningDemo();
    RunningDemo(const RunningDemo&) = delete;
    RunningDemo& operator=(const RunningDemo&) = delete;

    int pid() const { return pid_; }
    std::string Out() const;
    std::string Err() const;
    // Waits until standard output holds `text`; false when the demo ended first or `limit_ms`
    // passed.
    bool WaitForOutput(const std::string& text, int limit_ms);
    // SIGINT to the script, then its end (at most `limit_ms`; exit_code -1 when it did not end).
    DemoOutput Interrupt(int limit_ms);

private:
    bool Ended(int wait_ms);

    std::string out_path_;
    std::string err_path_;
    int pid_ = -1;
    bool ended_ = false;
    int exit_code_ = -1;
};

// The blank-separated fields of a line.
std::vector<std::string> Fields(const std::string& line);

}  // namespace demo_test
