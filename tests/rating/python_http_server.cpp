#include "tests/rating/python_http_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/run_command.h"
#include "tests/support/shared_captures.h"
#include "tests/support/temp_dir.h"

namespace rating::test_http {
PythonHttpServer::PythonHttpServer(const std::string& directory, const std::string& script_name) {
    test_support::TempDir scratch("vtl-http-pipe");
    const std::string pipe_path = scratch.Join("port");
    if (::mkfifo(pipe_path.c_str(), 0600) != 0) return;
    // Opened before the server starts and without waiting for a writer; a poll on it then
    // waits until the server has written (a pipe that never had a writer does not report a hang-up).
    const int pipe = ::open(pipe_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return;
    const std::string script = (test_support::SourceDir() / "tests/rating" / script_name).string();
    if (process_.Start("python3", {script, directory, pipe_path}) == 0) {
        port_ = test_support::ReadPortLine(pipe);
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
