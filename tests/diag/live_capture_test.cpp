// A live diagnostic capture: two network namespaces of the test's own joined by a veth pair;
// vtlsrv, started by the report in the first as the service "vtlsrv", captures its end of the
// pair while the second sends UDP datagrams to the first, and the capture file holds those frames
// whole.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "diag/diag_session.h"
#include "tests/diag/diag_fixture.h"
#include "tests/support/run_command.h"

namespace {

using diag_test::Bytes;
using test_support::RunIp;
namespace scm = platform::scm;

constexpr char kMonitorAddress[] = "10.233.1.1";
constexpr char kPeerAddress[] = "10.233.1.2";
constexpr std::uint16_t kPort = 47011;
// 10.233.1.0/24 as the Subnets value writes it.
constexpr char kLiveSubnets[] = "0:1e90a:ffffff";

// A thread in a network namespace of its own: what the tasks it runs make (sockets, the service's
// process) belongs to that namespace.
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

// The payload of a UDP frame to kPort, or none.
std::optional<Bytes> UdpPayload(const Bytes& frame) {
    if (frame.size() < 42 || frame[12] != 0x08 || frame[13] != 0x00 || frame[23] != 17) return std::nullopt;
    const std::size_t ip_header = (frame[14] & 0x0F) * 4u;
    const std::size_t udp = 14 + ip_header;
    if (frame.size() < udp + 8 || (frame[udp + 2] << 8 | frame[udp + 3]) != kPort) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(frame[udp + 4] << 8 | frame[udp + 5]);
    if (length < 8 || udp + length > frame.size()) return std::nullopt;
    return Bytes(frame.begin() + static_cast<long>(udp) + 8, frame.begin() + static_cast<long>(udp + length));
}

class LiveCaptureTest : public diag_test::DiagTest {
protected:
    void SetUp() override {
        if (!monitor_.made() || !peer_.made()) {
            skip_ = "cannot make network namespaces here (needs root and iproute2)";
            return;
        }
        bool linked = false;
        monitor_.Run([&] {
            linked = RunIp({"link", "add", "vdiag0", "type", "veth", "peer", "name", "vdiag1"}) &&
                     RunIp({"link", "set", "vdiag1", "netns", std::to_string(peer_.tid())}) &&
                     RunIp({"addr", "add", std::string(kMonitorAddress) + "/24", "dev", "vdiag0"}) &&
                     RunIp({"link", "set", "vdiag0", "up"});
        });
        peer_.Run([&] {
            linked = linked && RunIp({"addr", "add", std::string(kPeerAddress) + "/24", "dev", "vdiag1"}) &&
                     RunIp({"link", "set", "vdiag1", "up"});
        });
        if (!linked) {
            skip_ = "cannot join the namespaces by a veth pair (ip from iproute2)";
            return;
        }
        machine_root_.SetSetupString("AdapterName", "vdiag0");
        machine_root_.SetSetupString("Subnets", kLiveSubnets);
        ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("vtlsrv")), 0u);
        ASSERT_TRUE(report_.Open(diag::kReportFileName));
    }

    void TearDown() override {
        if (!skip_.empty()) return;
        // The service's process lives in the monitor's namespace: it is stopped from there.
        monitor_.Run([&] { StopDriverService(); });
    }

    NamespaceThread monitor_;
    NamespaceThread peer_;
    std::string skip_;
    diag_test::RecordingView view_;
};

TEST_F(LiveCaptureTest, udp_between_two_namespaces_is_recorded_whole) {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    diag::DiagSession session(report_, view_.View());
    bool opened = false;
    monitor_.Run([&] {
        session.WriteReport();
        opened = session.DriverOpened();
        if (opened) session.StartCapture();
    });
    ASSERT_TRUE(opened) << diag_test::ReadText(ReportPath());

    std::vector<Bytes> sent;
    for (int i = 0; i < 4; ++i) sent.push_back(Bytes(static_cast<std::size_t>(100 + 300 * i), static_cast<std::uint8_t>(0x41 + i)));
    std::vector<Bytes> seen;
    auto recorded = [&] {
        seen.clear();
        for (const Bytes& frame : diag_test::FramesOf(diag_test::ReadCaptureFile(PacketPath()).blocks)) {
            if (auto payload = UdpPayload(frame)) seen.push_back(*payload);
        }
        return seen.size() >= sent.size();
    };
    // Datagrams go again until the capture holds them: the first may leave before the driver's
    // adapter runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!recorded() && std::chrono::steady_clock::now() < deadline) {
        peer_.Run([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kPort);
            ::inet_pton(AF_INET, kMonitorAddress, &to.sin_addr);
            for (const Bytes& payload : sent) {
                ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            }
            ::close(fd);
        });
        view_.RunUntil([&] { return recorded(); }, std::chrono::seconds(2));
    }
    monitor_.Run([&] { session.Close(); });
    view_.RunPosted();

    ASSERT_TRUE(recorded()) << "datagrams recorded: " << seen.size();
    // The last round of datagrams, in order, each in a whole frame.
    const std::vector<Bytes> last(seen.end() - static_cast<long>(sent.size()), seen.end());
    EXPECT_EQ(last, sent);
    for (const Bytes& frame : diag_test::FramesOf(diag_test::ReadCaptureFile(PacketPath()).blocks)) {
        if (!UdpPayload(frame)) continue;
        const std::size_t ip_length = static_cast<std::size_t>(frame[16] << 8 | frame[17]);
        EXPECT_EQ(frame.size(), 14 + ip_length) << "a frame cut short";
    }
    EXPECT_EQ(diag_test::DiagnosticMode(), -1);
}

}  // namespace
