#include "tests/platform/isapi/vtlweb_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fs/machine_root.h"
#include "tests/platform/isapi/echo_answer.h"
#include "tests/support/run_command.h"

extern char** environ;

namespace platform::isapi::test {
namespace {

int Connect(std::uint16_t port, const std::string& from = {}) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (!from.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

HttpAnswer Parse(const std::string& raw) {
    HttpAnswer answer;
    const std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) return answer;
    const std::size_t space = raw.find(' ');
    answer.status = std::atoi(raw.c_str() + space + 1);
    std::size_t at = raw.find("\r\n") + 2;
    while (at < end) {
        const std::size_t line_end = raw.find("\r\n", at);
        const std::string line = raw.substr(at, line_end - at);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ') ++value;
            answer.headers[name] = line.substr(value);
        }
        at = line_end + 2;
    }
    answer.body = raw.substr(end + 4);
    return answer;
}

}  // namespace

StagedInstallation::StagedInstallation(bool with_extension) {
    namespace stdfs = std::filesystem;
    std::error_code error;
    const std::string bin = fs::ExecutableDir();
    stdfs::copy_file(bin + "/vtlweb", Program(), error);
    if (error) return;
    if (with_extension) {
        stdfs::copy_file(bin + "/" + kEchoExtensionFolder + "/" + kEchoExtensionFile,
                         dir_.Join("libVtlHttp.so"), error);
        if (error) return;
    }
    ok_ = true;
}

VtlwebProcess::~VtlwebProcess() {
    if (error_pipe_ >= 0) ::close(error_pipe_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::string VtlwebProcess::ErrorOutput() {
    std::string text;
    if (error_pipe_ < 0) return text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(error_pipe_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(error_pipe_);
    error_pipe_ = -1;
    return text;
}

void LetTheWebServerRead(const std::string& folder) {
    if (::geteuid() != 0) return;
    ::chmod(folder.c_str(), 0755);
}

bool VtlwebProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::uint16_t known_port) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    int error_ends[2] = {-1, -1};
    if (capture_errors_ && ::pipe2(error_ends, O_CLOEXEC) != 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    if (capture_errors_) posix_spawn_file_actions_adddup2(&actions, error_ends[1], STDERR_FILENO);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (capture_errors_) {
        ::close(error_ends[1]);
        if (error_pipe_ >= 0) ::close(error_pipe_);
        error_pipe_ = error_ends[0];
    }
    if (failed != 0) {
        pid_ = -1;
        ::close(pipe_ends[0]);
        return false;
    }
    bool port_zero = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--port" && arguments[i + 1] == "0") port_zero = true;
    }
    port_ = port_zero ? test_support::ReadPortLine(pipe_ends[0]) : known_port;
    ::close(pipe_ends[0]);
    return port_ != 0;
}

int VtlwebProcess::Terminate() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return Wait();
}

int VtlwebProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 ? status : -1;
}

HttpAnswer Exchange(std::uint16_t port, const std::string& request, const std::string& from) {
    const int fd = Connect(port, from);
    if (fd < 0) return {};
    // The answer may come before the whole request is sent (a refused body): what was sent is
    // enough, and the answer is read all the same.
    SendAll(fd, request);
    std::string raw;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 60000);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Parse(raw);
}

HttpAnswer Get(std::uint16_t port, const std::string& target, const std::string& from) {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n",
                    from);
}

HttpAnswer Post(std::uint16_t port, const std::string& target, const std::string& body,
                const std::string& content_type, const std::string& from) {
    return Exchange(port, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\nConnection: close\r\nContent-Type: " +
                              content_type + "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body,
                    from);
}

bool WaitForListener(std::uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = Connect(port);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace platform::isapi::test
