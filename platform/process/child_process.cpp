#include "platform/process/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/process/program_lookup.h"

extern char** environ;

namespace platform::process {
namespace {

int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

ExitStatus DecodeStatus(int raw) {
    ExitStatus s;
    if (WIFEXITED(raw)) {
        s.exited = true;
        s.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        s.signal = WTERMSIG(raw);
    }
    return s;
}

}  // namespace

ChildProcess::~ChildProcess() { Release(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      ended_(std::exchange(other.ended_, false)),
      status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        ended_ = std::exchange(other.ended_, false);
        status_ = other.status_;
    }
    return *this;
}

void ChildProcess::Release() {
    if (pidfd_ >= 0) close(pidfd_);
    pidfd_ = -1;
    pid_ = -1;
    ended_ = false;
    status_ = ExitStatus{};
}

int ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    if (started()) return EBUSY;
    std::string path = program;
    bool search_path = false;
    if (program.find('/') == std::string::npos) {
        path = FindBesideRunningProgram(program);
        if (path.empty()) {
            path = program;
            search_path = true;
        }
    }

    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    // glibc's posix_spawn reports a failed exec as its result, so a missing program fails here.
    const int error = search_path ? posix_spawnp(&pid, path.c_str(), nullptr, nullptr,
                                                 argv.data(), environ)
                                  : posix_spawn(&pid, path.c_str(), nullptr, nullptr,
                                                argv.data(), environ);
    if (error != 0) return error;
    pid_ = pid;
    pidfd_ = OpenPidFd(pid);
    ended_ = false;
    status_ = ExitStatus{};
    return 0;
}

ChildProcess::WaitResult ChildProcess::Wait(int timeout_ms) {
    if (!started()) return WaitResult::kFailed;
    if (ended_) return WaitResult::kEnded;
    if (timeout_ms >= 0) {
        if (pidfd_ < 0) return WaitResult::kFailed;
        pollfd p{pidfd_, POLLIN, 0};
        int ready;
        do {
            ready = poll(&p, 1, timeout_ms);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) return WaitResult::kFailed;
        if (ready == 0) return WaitResult::kTimedOut;
    }
    int raw = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &raw, 0);
    } while (got < 0 && errno == EINTR);
    if (got != pid_) return WaitResult::kFailed;
    ended_ = true;
    status_ = DecodeStatus(raw);
    return WaitResult::kEnded;
}

int ChildProcess::End() {
    if (!started()) return ESRCH;
    if (ended_) return 0;
    // The pidfd names this very process even if its number was reused meanwhile.
    const int rc = pidfd_ >= 0 ? static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL,
                                                          nullptr, 0))
                               : kill(pid_, SIGKILL);
    return rc == 0 ? 0 : errno;
}

}  // namespace platform::process
