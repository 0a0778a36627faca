#include "tests/engine/mail/smtp_peer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/shared_captures.h"

namespace engine_test {
namespace {

constexpr int kGenerousMs = 60000;

// The Debian package python3-aiosmtpd serves the system's interpreter, which another python3
// earlier on the search path may hide.
std::string Python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

}  // namespace

bool AiosmtpdPeer::Available() {
    return test_support::RunCommand(Python(), {"-c", "import aiosmtpd"});
}

AiosmtpdPeer::AiosmtpdPeer(const std::vector<std::string>& refused, std::uint16_t port) {
    test_support::TempDir scratch("vtl-smtp-pipe");
    const std::string pipe_path = scratch.Join("port");
    if (::mkfifo(pipe_path.c_str(), 0600) != 0) return;
    const int pipe = ::open(pipe_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return;
    const std::string script = (test_support::SourceDir() / "tests/engine/mail/smtp_peer.py").string();
    std::vector<std::string> args = {script, directory_.Path(), pipe_path, std::to_string(port)};
    args.insert(args.end(), refused.begin(), refused.end());
    if (process_.Start(Python(), args) == 0) port_ = test_support::ReadPortLine(pipe);
    ::close(pipe);
}

AiosmtpdPeer::~AiosmtpdPeer() {
    if (!process_.started()) return;
    process_.End();
    process_.Wait();
}

std::string AiosmtpdPeer::Saved(const std::string& name) const {
    if (!Has(name)) return {};
    return test_support::ReadFile(directory_.Join(name));
}

bool AiosmtpdPeer::Has(const std::string& name) const {
    return std::filesystem::exists(directory_.Join(name));
}

void ScriptedSmtpServer::Connection::Send(const std::string& text) {
    socket_.Send({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string ScriptedSmtpServer::Connection::ReadLine(bool* ended) {
    if (ended != nullptr) *ended = false;
    for (;;) {
        if (const std::size_t end = pending_.find("\r\n"); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 2);
            return line;
        }
        std::uint8_t buffer[1024];
        std::size_t received = 0;
        if (socket_.Receive(buffer, kGenerousMs, &received) != 0 || received == 0) {
            if (ended != nullptr) *ended = true;
            return {};
        }
        pending_.append(reinterpret_cast<const char*>(buffer), received);
    }
}

std::vector<std::string> ScriptedSmtpServer::Connection::ReadToEnd() {
    std::vector<std::string> lines;
    for (;;) {
        bool ended = false;
        std::string line = ReadLine(&ended);
        if (ended) return lines;
        lines.push_back(std::move(line));
    }
}

ScriptedSmtpServer::ScriptedSmtpServer(std::function<void(Connection&)> script)
    : script_(std::move(script)) {
    platform::net::TcpSocket::Open(&listener_);
    listener_.Bind(platform::net::LoopbackAddress(), 0);
    listener_.Listen(4);
    listener_.LocalPort(&port_);
    thread_ = std::thread([this] {
        bool ready = false;
        if (listener_.WaitReadable(kGenerousMs, &ready) != 0 || !ready) return;
        platform::net::TcpSocket accepted;
        if (listener_.Accept(&accepted) != 0) return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            connected_ = true;
        }
        changed_.notify_all();
        Connection connection(accepted);
        script_(connection);
    });
}

ScriptedSmtpServer::~ScriptedSmtpServer() {
    listener_.Shutdown(platform::net::ShutdownHow::kBoth);
    Join();
}

bool ScriptedSmtpServer::WaitConnected() {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::milliseconds(kGenerousMs), [this] { return connected_; });
}

void ScriptedSmtpServer::Join() {
    if (thread_.joinable()) thread_.join();
}

bool ScriptedSmtpServer::Connected() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return connected_;
}

std::function<void(ScriptedSmtpServer::Connection&)> PoliteScript(std::vector<std::string>* lines,
                                                                   std::vector<int> rcpt_codes) {
    return [lines, rcpt_codes](ScriptedSmtpServer::Connection& c) {
        c.Send("220 ready\r\n");
        std::size_t rcpt = 0;
        for (;;) {
            bool ended = false;
            const std::string line = c.ReadLine(&ended);
            if (ended) return;
            lines->push_back(line);
            if (line.rfind("RCPT TO:", 0) == 0) {
                const int code = rcpt < rcpt_codes.size() ? rcpt_codes[rcpt] : 250;
                ++rcpt;
                c.Send(std::to_string(code) + (code == 250 ? " OK\r\n" : " refused\r\n"));
            } else if (line == "DATA") {
                c.Send("354 go on\r\n");
                for (;;) {
                    const std::string text = c.ReadLine(&ended);
                    if (ended) return;
                    lines->push_back(text);
                    if (text == ".") break;
                }
                c.Send("250 accepted\r\n");
            } else if (line == "QUIT") {
                c.Send("221 bye\r\n");
                return;
            } else {
                c.Send("250 OK\r\n");
            }
        }
    };
}

}  // namespace engine_test
