#include "tests/support/run_command.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/process/child_process.h"

namespace test_support {

bool RunCommand(const std::string& program, const std::vector<std::string>& args) {
    platform::process::ChildProcess child;
    if (child.Start(program, args) != 0) return false;
    return child.Wait() == platform::process::ChildProcess::WaitResult::kEnded &&
           child.status().exited && child.status().code == 0;
}

std::uint16_t ReadPortLine(int pipe) {
    std::string line;
    for (;;) {
        pollfd p{pipe, POLLIN, 0};
        const int ready = ::poll(&p, 1, 60000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        char buffer[32];
        const ssize_t n = ::read(pipe, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
        if (line.find('\n') != std::string::npos) break;
    }
    unsigned port = 0;
    std::from_chars(line.data(), line.data() + line.size(), port);
    return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace test_support
