#include "platform/process/detached_start.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/error.h"

extern char** environ;

namespace platform::process {
namespace {

// Messages of the two children on one pipe: a tag and a number, written whole (far below
// PIPE_BUF) so they never interleave.
struct Message {
    char tag;  // 'P' process id of the program, 'E' errno of its failed start
    int value;
};

void SendMessage(int fd, char tag, int value) {
    Message m{tag, value};
    ssize_t n;
    do {
        n = write(fd, &m, sizeof m);
    } while (n < 0 && errno == EINTR);
}

void CloseAllBut(int keep) {
    // close_range closes everything at once; keep the pipe end that reports a failed exec (it is
    // close-on-exec, so the program does not inherit it either).
    if (keep > 3) syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u);
    syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u);
}

[[noreturn]] void RunProgram(int report_fd, const char* path, char* const argv[], char* const envp[],
                             const char* directory) {
    if (setsid() < 0) {
        SendMessage(report_fd, 'E', errno);
        _exit(127);
    }
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) {
        SendMessage(report_fd, 'E', errno);
        _exit(127);
    }
    for (int fd = 0; fd < 3; ++fd) {
        if (null_fd != fd) dup2(null_fd, fd);
    }
    if (null_fd > 2) close(null_fd);
    CloseAllBut(report_fd);
    if (directory != nullptr && chdir(directory) != 0) {
        SendMessage(report_fd, 'E', errno);
        _exit(127);
    }
    execve(path, argv, envp);
    SendMessage(report_fd, 'E', errno);
    _exit(127);
}

}  // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& args,
                  const DetachedStart& options, pid_t* pid) {
    if (program.empty()) return ENOENT;
    // Everything the children need is built here: after fork only async-signal-safe calls.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t name_len = eq ? static_cast<size_t>(eq - *e) : std::strlen(*e);
        bool replaced = false;
        for (const std::string& extra : options.environment) {
            if (extra.size() > name_len && extra[name_len] == '=' &&
                extra.compare(0, name_len, *e, name_len) == 0) {
                replaced = true;
            }
        }
        if (!replaced) env_text.emplace_back(*e);
    }
    for (const std::string& extra : options.environment) env_text.push_back(extra);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return errno;
    const pid_t middle = fork();
    if (middle < 0) {
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        return err;
    }
    if (middle == 0) {
        // The middle child ends at once, so the program is nobody's child to wait for.
        close(fds[0]);
        const pid_t program_pid = fork();
        if (program_pid == 0) RunProgram(fds[1], argv[0], argv.data(), envp.data(), directory);
        if (program_pid < 0) {
            SendMessage(fds[1], 'E', errno);
            _exit(1);
        }
        SendMessage(fds[1], 'P', program_pid);
        _exit(0);
    }
    close(fds[1]);
    int raw = 0;
    while (waitpid(middle, &raw, 0) < 0 && errno == EINTR) {
    }
    // Read until every writer is gone: the middle child has ended and the program has either
    // run (its end closed on exec) or reported why it could not.
    int error = 0;
    pid_t program_pid = -1;
    Message m;
    for (;;) {
        const ssize_t n = read(fds[0], &m, sizeof m);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof m)) break;
        if (m.tag == 'P') program_pid = m.value;
        if (m.tag == 'E' && error == 0) error = m.value;
    }
    close(fds[0]);
    if (error == 0 && program_pid < 0) error = ECHILD;
    if (error == 0 && pid != nullptr) *pid = program_pid;
    return error;
}

int WindowsErrorOfStart(int err) {
    switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOEXEC: return 193;  // not a valid program
    case ENOMEM: return 8;
    default: return fs::ErrorCode(fs::ErrorFromErrno(err));
    }
}

}  // namespace platform::process
