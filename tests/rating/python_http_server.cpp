#include "tests/rating/python_http_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "tests/support/shared_captures.h"
#include "tests/support/temp_dir.h"

namespace rating::test_http {
namespace {

constexpr int kGenerousMs = 60000;

// Reads the port line the server writes into the pipe; 0 when none came in time.
std::uint16_t ReadPort(int pipe) {
    std::string line;
    for (;;) {
        pollfd p{pipe, POLLIN, 0};
        const int ready = ::poll(&p, 1, kGenerousMs);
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

}  // namespace

PythonHttpServer::PythonHttpServer(const std::string& directory) {
    test_support::TempDir scratch("vtl-http-pipe");
    const std::string pipe_path = scratch.Join("port");
    if (::mkfifo(pipe_path.c_str(), 0600) != 0) return;
    // Opened before the server starts and without waiting for a writer; a poll on it then
    // waits until the server has written (a pipe that never had a writer does not report a hang-up).
    const int pipe = ::open(pipe_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return;
    const std::string script = (test_support::SourceDir() / "tests/rating/serve_directory.py").string();
    if (process_.Start("python3", {script, directory, pipe_path}) == 0) {
        port_ = ReadPort(pipe);
    }
    ::close(pipe);
}

PythonHttpServer::~PythonHttpServer() {
    if (!process_.started()) return;
    process_.End();
    process_.Wait();
}

std::string PythonHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace rating::test_http
