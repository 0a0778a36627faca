// The engine blocking live traffic: three network namespaces the test makes itself, a client host
// and a server host joined by a bridge in a monitor namespace, where vtlsrv captures the bridge
// (both directions pass there) and the engine, loaded as its host loads it, decodes what vtlsrv
// captures. The Subnets value makes the client local and the server remote; rules in vtldata.ini
// block the server's address and the web site name a request gives it. The hosts' real TCP
// stacks then show whether the forged frames the engine writes through vtlsrv are taken: a reset
// at the acknowledgment number of the client's segment, the block page at the request's
// acknowledgment number, and the server's reset at the request's next sequence number.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dblib/vtldbase_schema.h"
#include "platform/profile/profile_struct.h"
#include "tests/drivers/nt/vtlsrv_process.h"
#include "tests/support/run_command.h"
#include "tests/engine/host/engine_host.h"
#include "tests/support/machine_root.h"

using test_support::RunIp;

namespace {

using driver_test::ChildProcess;
using engine_test::EngineHost;

// The test's own hosts: the client in the engine's subnet 10.231.1.0/24, the server outside it;
// both on one link (a /16), so no router is needed between them.
constexpr char kClientAddress[] = "10.231.1.2";
constexpr char kServerAddress[] = "10.231.2.2";
constexpr char kMonitorAddress[] = "10.231.1.1/16";
// The Subnets value: 10.231.1.0 and 255.255.255.0 as their network-order bytes read as
// little-endian numbers.
constexpr char kSubnets[] = "0:1e70a:ffffff";
constexpr std::array<std::uint8_t, 4> kServerOctets{10, 231, 2, 2};

constexpr char kBlockedSite[] = "www.blocked.test";
constexpr char kRuleMessage[] = "No <i>test</i> sites here";

// A bound on every wait of this test; nothing depends on it being short or long.
constexpr auto kWaitLimit = std::chrono::seconds(20);

// A thread in a network namespace of its own: the sockets, programs and engine threads made by
// the tasks it runs belong to that namespace. A task runs on it and is waited for.
class NamespaceThread {
public:
    NamespaceThread() : thread_([this] { Loop(); }) {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [this] { return ready_; });
    }
    ~NamespaceThread() {
        {
            std::lock_guard hold(lock_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    NamespaceThread(const NamespaceThread&) = delete;
    NamespaceThread& operator=(const NamespaceThread&) = delete;

    bool made() const { return made_; }
    pid_t tid() const { return tid_; }

    void Run(const std::function<void()>& task) {
        std::unique_lock hold(lock_);
        task_ = &task;
        changed_.notify_all();
        changed_.wait(hold, [this] { return task_ == nullptr; });
    }

private:
    void Loop() {
        std::unique_lock hold(lock_);
        tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
        made_ = ::unshare(CLONE_NEWNET) == 0 && RunIp({"link", "set", "lo", "up"});
        ready_ = true;
        changed_.notify_all();
        for (;;) {
            changed_.wait(hold, [this] { return quit_ || task_ != nullptr; });
            if (task_ == nullptr) return;
            hold.unlock();
            (*task_)();
            hold.lock();
            task_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    const std::function<void()>* task_ = nullptr;
    bool ready_ = false;
    bool quit_ = false;
    bool made_ = false;
    pid_t tid_ = 0;
    std::thread thread_;
};

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

sockaddr_in Address(const char* text, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, text, &address.sin_addr);
    return address;
}

Fd Listen(const char* host, std::uint16_t port) {
    Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Address(host, port);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener.get(), 4) != 0) {
        return Fd();
    }
    return listener;
}

void SetReceiveTimeout(int fd, std::chrono::milliseconds wait) {
    timeval timeout{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

// Connects to host:port; the error of the connection, 0 when it was made.
int Connect(Fd& socket, const char* host, std::uint16_t port) {
    socket = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Address(host, port);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return errno;
    return 0;
}

// Reads until the peer's FIN (0) or an error (its errno); ETIMEDOUT when the bound passed.
int ReadToEnd(int fd, std::string* text) {
    SetReceiveTimeout(fd, std::chrono::milliseconds(200));
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    char buffer[2048];
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0) return 0;
        if (n > 0) {
            text->append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return errno;
        }
    }
    return ETIMEDOUT;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stored form of a block rule of `type` (1: the site at `site`, 2: the sites named by a
// pattern kept beside it), active all week, whose exclusive member list names nobody, so that it
// covers every local machine.
std::string BlockRule(std::int32_t type, const std::array<std::uint8_t, 4>& site = {}) {
    std::array<std::uint8_t, 136> info{};
    info[4] = 1;  // exclusive
    std::memcpy(&info[14], &type, 4);
    std::copy(site.begin(), site.end(), info.begin() + 18);
    std::fill(info.begin() + 22, info.begin() + 106, 0xFF);  // every quarter hour of the week
    const char name[] = "Live test";
    std::copy(std::begin(name), std::end(name) - 1, info.begin() + 106);
    return platform::profile::EncodeStruct(info);
}

class BlockingLive : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        EngineHost::ClearReports();
        original_dir_ = std::filesystem::current_path();
        if (!monitor_.made() || !client_.made() || !server_.made()) {
            skip_ = "cannot make network namespaces here (needs root and iproute2)";
            return;
        }
        // The database as the database tools make it: the engine only opens its identity tables.
        ASSERT_EQ(dblib::CreateDatabase(machine_root_.ProgramDir() + "/VTLDBASE.MDB"), platform::dao::kOk);
        machine_root_.SetSetupString("AdapterName", "vtlbr0");
        machine_root_.SetSetupString("Subnets", kSubnets);
        // The server is blocked by its address; a web request naming it by a host name is a site
        // of its own, blocked by that name.
        machine_root_.WriteSettings("[VTLDATA]\nLogBlocking=1\n"
                                    "[RuleInfo]\n0=" + BlockRule(1, kServerOctets) + "\n1=" + BlockRule(2) + "\n"
                                    "[RuleText]\n1=" + std::string(kBlockedSite) + "\n"
                                    "[RuleMessage]\n1=" + std::string(kRuleMessage) + "\n"
                                    "[Rules]\n0=Rule0\n1=Rule1\n"
                                    "[Rule0]\nUserCount=0\n[Rule1]\nUserCount=0\n");
        if (!Link()) {
            skip_ = "cannot join the namespaces by a bridge and veth pairs (ip from iproute2)";
            return;
        }
        monitor_.Run([&] {
            started_ = driver_test::StartVtlsrv(vtlsrv_);
            if (started_ != 0) return;
            capture::DeviceClient client;
            served_ = driver_test::OpenWhenServed(vtlsrv_, client);
            client.Close();
            if (!served_) return;
            loaded_ = host_.Load();
            if (loaded_) engine_started_ = host_.Start();
        });
        ASSERT_EQ(started_, 0) << "vtlsrv could not be started";
        ASSERT_TRUE(served_) << "vtlsrv did not serve its device";
        ASSERT_TRUE(loaded_) << host_.error();
        ASSERT_EQ(engine_started_, 1);
        ASSERT_TRUE(LogComesToHold("VTLDATA initialization done"));
    }

    void TearDown() override {
        if (!skip_.empty()) return;
        // The engine works in its program directory.
        std::filesystem::current_path(original_dir_);
        monitor_.Run([&] {
            if (engine_started_ == 1) host_.Stop();
            host_.Unload();
            if (started_ == 0) {
                EXPECT_TRUE(driver_test::StopVtlsrv(vtlsrv_));
            }
        });
        if (HasFailure()) {
            std::cout << "vtldata.log:\n" << Log();
            for (const auto& report : EngineHost::Reports()) std::cout << "report " << report.type << ": " << report.text << "\n";
        }
    }

    // The bridge in the monitor namespace with one veth pair to each host.
    bool Link() {
        bool ok = true;
        monitor_.Run([&] {
            ok = RunIp({"link", "add", "vtlbr0", "address", "02:00:00:7c:01:01", "type", "bridge"}) &&
                 RunIp({"addr", "add", kMonitorAddress, "dev", "vtlbr0"}) && RunIp({"link", "set", "vtlbr0", "up"});
            const struct {
                const char* port;
                const char* end;
                const char* mac;
                pid_t host;
            } pairs[] = {{"vtlcl0", "vtlclh", "02:00:00:7c:01:02", client_.tid()},
                         {"vtlsv0", "vtlsvh", "02:00:00:7c:02:02", server_.tid()}};
            for (const auto& p : pairs) {
                ok = ok && RunIp({"link", "add", p.port, "type", "veth", "peer", "name", p.end, "address", p.mac}) &&
                     RunIp({"link", "set", p.port, "master", "vtlbr0"}) && RunIp({"link", "set", p.port, "up"}) &&
                     RunIp({"link", "set", p.end, "netns", std::to_string(p.host)});
            }
        });
        client_.Run([&] {
            ok = ok && RunIp({"addr", "add", std::string(kClientAddress) + "/16", "dev", "vtlclh"}) &&
                 RunIp({"link", "set", "vtlclh", "up"});
        });
        server_.Run([&] {
            ok = ok && RunIp({"addr", "add", std::string(kServerAddress) + "/16", "dev", "vtlsvh"}) &&
                 RunIp({"link", "set", "vtlsvh", "up"});
        });
        return ok;
    }

    std::string Log() const { return ReadFile(machine_root_.ProgramDir() + "/vtldata.log"); }

    // Whether the engine log comes to hold `text`: the engine writes its block line after the
    // frames, so a host may have taken them before the line is there.
    bool LogComesToHold(const std::string& text) const {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (Log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A connection from the client to the server's `port`: false when it could not be made.
    bool Open(std::uint16_t port, Fd& client, Fd& server) {
        Fd listener;
        server_.Run([&] { listener = Listen(kServerAddress, port); });
        if (listener.get() < 0) return false;
        int error = 0;
        client_.Run([&] { error = Connect(client, kServerAddress, port); });
        EXPECT_EQ(error, 0) << std::strerror(error);
        if (error != 0) return false;
        server = Fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        return server.get() >= 0;
    }

    std::filesystem::path original_dir_;
    NamespaceThread monitor_;
    NamespaceThread client_;
    NamespaceThread server_;
    std::string skip_;
    ChildProcess vtlsrv_;
    EngineHost host_;
    int started_ = -1;
    bool served_ = false;
    bool loaded_ = false;
    int engine_started_ = 0;
};

TEST_F(BlockingLive, TheEnginesResetTearsDownTheLocalEndOfABlockedConnection) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    Fd client;
    Fd server;
    ASSERT_TRUE(Open(7070, client, server));

    // The client keeps talking until its stack takes the engine's reset; only a reset at the
    // sequence number the client expects next ends the connection with ECONNRESET.
    SetReceiveTimeout(client.get(), std::chrono::milliseconds(100));
    int error = 0;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (error == 0 && std::chrono::steady_clock::now() < deadline) {
        if (::send(client.get(), "x", 1, MSG_NOSIGNAL) != 1) {
            error = errno;
            break;
        }
        char byte;
        if (::recv(client.get(), &byte, 1, 0) < 0 && errno != EAGAIN && errno != EWOULDBLOCK) error = errno;
    }
    EXPECT_EQ(error, ECONNRESET) << std::strerror(error);
    // A local sender gets the ICMP message after the reset, and the line names what came last.
    EXPECT_TRUE(LogComesToHold(" by ICMP. OK.\n"));
}

TEST_F(BlockingLive, AGetToTheBlockedSiteGetsTheBlockPageAndTheServerIsReset) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    Fd client;
    Fd server;
    ASSERT_TRUE(Open(80, client, server));

    const std::string get = "GET / HTTP/1.0\r\nHost: " + std::string(kBlockedSite) + "\r\n\r\n";
    ASSERT_EQ(::send(client.get(), get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));

    std::string page;
    const int client_end = ReadToEnd(client.get(), &page);
    EXPECT_EQ(page.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << page;
    EXPECT_NE(page.find("<TITLE>Connection Blocked</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("<b>") + kRuleMessage + "</b>"), std::string::npos) << page;
    EXPECT_NE(client_end, ETIMEDOUT) << "the page came without its end";

    std::string request;
    EXPECT_EQ(ReadToEnd(server.get(), &request), ECONNRESET) << "the server was not reset";
    EXPECT_EQ(request, get);
    EXPECT_TRUE(LogComesToHold(" to [" + std::string(kBlockedSite) + "] by HTTP. OK.\n"));
}

}  // namespace
