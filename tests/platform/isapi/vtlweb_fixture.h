#pragma once
// vtlweb for tests: the program staged in a temporary installation folder (with the test
// extension beside it as libVtlHttp.so, or without it), started with its standard output on a
// pipe, and a plain HTTP client that speaks raw bytes to it on loopback.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::isapi::test {

// An installation folder holding a copy of vtlweb and, when asked, the test extension as
// libVtlHttp.so: vtlweb finds the extension beside itself, as in the installation.
class StagedInstallation {
public:
    explicit StagedInstallation(bool with_extension);
    const std::string& Folder() const { return dir_.Path(); }
    std::string Program() const { return dir_.Join("vtlweb"); }
    bool ok() const { return ok_; }

private:
    test_support::TempDir dir_{"vtl-vtlweb-install"};
    bool ok_ = false;
};

class VtlwebProcess {
public:
    VtlwebProcess() = default;
    ~VtlwebProcess();  // ends it with SIGKILL when a test left it running
    VtlwebProcess(const VtlwebProcess&) = delete;
    VtlwebProcess& operator=(const VtlwebProcess&) = delete;

    // Starts `program` with `arguments` in `directory` (empty: this one). With "--port 0" among
    // them it waits for the port line; otherwise port() is `known_port`.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory = {}, std::uint16_t known_port = 0);
    // SIGTERM, then the exit: the status as waitpid gives it, or -1.
    int Terminate();
    // Waits for the exit without asking for it.
    int Wait();

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Keeps what the next Start's program writes on its standard error (otherwise the test's
    // own), for ErrorOutput(), which reads it to the end once the program has exited.
    void CaptureErrorOutput() { capture_errors_ = true; }
    std::string ErrorOutput();

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    bool capture_errors_ = false;
    int error_pipe_ = -1;
};

// vtlweb started as root serves as its account ("nobody"): a folder a test makes for it (its
// temporary folders are their owner's alone) is opened to every account to read and pass
// through, when the test runs as root.
void LetTheWebServerRead(const std::string& folder);

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Sends `request` as it stands to 127.0.0.1:port and reads the answer to the end of the
// connection (the request asks the server to close it). `from` names the client's own loopback
// address (127.0.0.x; empty: the system's choice): the server takes at most eight connections of
// one address, and a client that has read its answer may be counted a moment longer.
HttpAnswer Exchange(std::uint16_t port, const std::string& request, const std::string& from = {});
HttpAnswer Get(std::uint16_t port, const std::string& target, const std::string& from = {});
HttpAnswer Post(std::uint16_t port, const std::string& target, const std::string& body,
                const std::string& content_type = "application/x-www-form-urlencoded",
                const std::string& from = {});

// Whether a connection to 127.0.0.1:port is taken within a minute.
bool WaitForListener(std::uint16_t port);
// A port that was free a moment ago.
std::uint16_t FreePort();

}  // namespace platform::isapi::test
