#pragma once
// Running another program: started with an argument list and never through a shell, so blanks,
// quotes and shell characters in an argument reach the program unchanged.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::process {

struct ExitStatus {
    bool exited = false;  // ended by itself (code is valid); false = ended by a signal
    int code = 0;
    int signal = 0;
};

class ChildProcess {
public:
    enum class WaitResult { kEnded, kTimedOut, kFailed };

    ChildProcess() = default;
    ~ChildProcess();  // the program keeps running; only the handle is released
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args as its arguments (argv[0] is the program). A program name without
    // a slash is looked for beside the running program, then along PATH. 0 or an errno; a program
    // that cannot be run fails here, not later.
    int Start(const std::string& program, const std::vector<std::string>& args);

    // Waits for the program's end, at most timeout_ms (negative: without limit).
    WaitResult Wait(int timeout_ms = -1);

    // Ends the program at once (as a kill does); 0 or an errno. Wait() then reports its end.
    int End();

    bool started() const { return pid_ > 0; }
    bool ended() const { return ended_; }
    pid_t pid() const { return pid_; }
    const ExitStatus& status() const { return status_; }

private:
    void Release();

    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool ended_ = false;
    ExitStatus status_;
};

}  // namespace platform::process
