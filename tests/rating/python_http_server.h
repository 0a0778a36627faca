#pragma once
// python3's standard HTTP server serving one directory on a free loopback port, for the tests
// that fetch from a real server. It ends with the object (and by itself after a few minutes).

#include <cstdint>
#include <string>

#include "platform/process/child_process.h"

namespace rating::test_http {

class PythonHttpServer {
public:
    // `script`, a server script of tests/rating taking the directory and the port pipe: the
    // directory server by default.
    explicit PythonHttpServer(const std::string& directory,
                              const std::string& script = "serve_directory.py");
    ~PythonHttpServer();
    PythonHttpServer(const PythonHttpServer&) = delete;
    PythonHttpServer& operator=(const PythonHttpServer&) = delete;

    // Whether it started and told its port.
    bool serving() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;

private:
    platform::process::ChildProcess process_;
    std::uint16_t port_ = 0;
};

}  // namespace rating::test_http
