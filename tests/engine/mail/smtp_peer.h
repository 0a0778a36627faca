#pragma once
// Test servers for the mailer on loopback: a real SMTP server (aiosmtpd, started as python3
// tests/engine/mail/smtp_peer.py) that saves what it receives, and a scripted server whose test
// thread sends and reads lines by hand.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"
#include "platform/process/child_process.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

class AiosmtpdPeer {
public:
    // Recipients in `refused` are answered with 550. Port 0 takes a free port.
    explicit AiosmtpdPeer(const std::vector<std::string>& refused = {}, std::uint16_t port = 0);
    ~AiosmtpdPeer();
    AiosmtpdPeer(const AiosmtpdPeer&) = delete;
    AiosmtpdPeer& operator=(const AiosmtpdPeer&) = delete;

    // Whether python3 with aiosmtpd is there.
    static bool Available();
    bool serving() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    // A file the server wrote ("commands", "0.mail", "0.eml", "0.body"); empty when missing.
    std::string Saved(const std::string& name) const;
    bool Has(const std::string& name) const;

private:
    test_support::TempDir directory_{"vtl-smtp-peer"};
    platform::process::ChildProcess process_;
    std::uint16_t port_ = 0;
};

// One connection on a loopback listener, driven by the test's script on its own thread.
class ScriptedSmtpServer {
public:
    class Connection {
    public:
        explicit Connection(platform::net::TcpSocket& socket) : socket_(socket) {}
        void Send(const std::string& text);
        // The next line without its CR LF; empty with *ended set when the client closed or no
        // line came within a generous time.
        std::string ReadLine(bool* ended = nullptr);
        // Every line up to the client's close.
        std::vector<std::string> ReadToEnd();

    private:
        platform::net::TcpSocket& socket_;
        std::string pending_;
    };

    explicit ScriptedSmtpServer(std::function<void(Connection&)> script);
    ~ScriptedSmtpServer();

    std::uint16_t port() const { return port_; }
    // Waits (generously) until a client connected.
    bool WaitConnected();
    // Waits until the script has ended.
    void Join();
    // Whether a connection is waiting that nobody accepted (the script never started).
    bool Connected() const;

private:
    platform::net::TcpSocket listener_;
    std::uint16_t port_ = 0;
    std::function<void(Connection&)> script_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool connected_ = false;
};

// A well-behaved server's whole dialogue for one message: greeting, 250 to HELO and MAIL FROM,
// the given answers to the RCPT TO lines (250 for those not given), 354, the message, 250, 221.
// Every line the client sent goes to `lines`.
std::function<void(ScriptedSmtpServer::Connection&)> PoliteScript(std::vector<std::string>* lines,
                                                                   std::vector<int> rcpt_codes = {});

}  // namespace engine_test
