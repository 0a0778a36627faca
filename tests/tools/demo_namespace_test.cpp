// The demo's --pcap set-up must leave the captured network alone: tools/demo runs in a network
// namespace of the test's own, whose LAN end is routed to a far side (a second namespace) that
// holds every address of the played capture, and a packet socket on the far side sees no frame
// while the engine takes the capture in. A datagram sent the same way afterwards does arrive, so
// the far side would have heard anything the engine sent.

#include <gtest/gtest.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/process/child_process.h"
#include "tests/fixtures/office_lan/office_lan.h"
#include "tests/support/run_command.h"
#include "tests/fixtures/office_lan/office_lan_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_process.h"

using test_support::RunIp;

namespace {

using platform::process::ChildProcess;

constexpr char kLanEnd[] = "vtldemo0";
constexpr char kFarEnd[] = "vtldfar0";
constexpr char kMonitorAddress[] = "192.0.2.250/24";
constexpr std::uint16_t kEtherTypeIpv6 = 0x86DD;

std::string Dotted(const office_lan::Ip4& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// Every address the capture holds: the LAN's hosts on its network, the sites and the name server
// as hosts of their own.
std::vector<std::string> CaptureAddresses() {
    const office_lan::Lan& lan = office_lan::OfficeLan();
    std::vector<std::string> addresses = {Dotted(office_lan::kRouterAddress) + "/24"};
    for (const office_lan::Workstation& w : lan.workstations) addresses.push_back(Dotted(w.address) + "/24");
    for (const office_lan::Site& s : lan.sites) addresses.push_back(Dotted(s.address) + "/32");
    addresses.push_back(Dotted(office_lan::kResolverAddress) + "/32");
    return addresses;
}

// The far side: a thread in a namespace of its own that takes the veth's far end, gives it the
// capture's addresses and keeps every frame that reaches it (IPv6's own link chatter aside: the
// engine speaks IPv4 only).
class FarSide {
public:
    FarSide() : thread_([this] { Run(); }) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return tid_ != 0 || !failure_.empty(); });
    }
    ~FarSide() {
        stop_ = true;
        {
            std::lock_guard<std::mutex> hold(lock_);
            configure_ = true;
        }
        changed_.notify_all();
        thread_.join();
        if (socket_ >= 0) ::close(socket_);
    }

    pid_t tid() const { return tid_; }
    // Takes the far end (moved into this namespace by then); false with failure() set on error.
    bool Configure() {
        std::unique_lock<std::mutex> hold(lock_);
        configure_ = true;
        changed_.notify_all();
        changed_.wait(hold, [&] { return listening_ || !failure_.empty(); });
        return failure_.empty();
    }
    std::string failure() const {
        std::lock_guard<std::mutex> hold(lock_);
        return failure_;
    }
    std::vector<std::vector<std::uint8_t>> Frames() const {
        std::lock_guard<std::mutex> hold(lock_);
        return frames_;
    }
    void Forget() {
        std::lock_guard<std::mutex> hold(lock_);
        frames_.clear();
    }

private:
    void Fail(const std::string& why) {
        std::lock_guard<std::mutex> hold(lock_);
        failure_ = why;
        changed_.notify_all();
    }

    void Run() {
        if (::unshare(CLONE_NEWNET) != 0) return Fail("cannot make a network namespace here (needs root)");
        {
            std::lock_guard<std::mutex> hold(lock_);
            tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
        }
        changed_.notify_all();
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return configure_; });
        }
        if (stop_) return;
        for (const std::string& address : CaptureAddresses()) {
            if (!RunIp({"addr", "add", address, "dev", kFarEnd})) return Fail("cannot give the far end " + address);
        }
        if (!RunIp({"link", "set", kFarEnd, "up"})) return Fail("cannot bring the far end up");
        socket_ = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
        sockaddr_ll far{};
        far.sll_family = AF_PACKET;
        far.sll_protocol = htons(ETH_P_ALL);
        far.sll_ifindex = static_cast<int>(::if_nametoindex(kFarEnd));
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&far), sizeof(far)) != 0) {
            return Fail("cannot open a packet socket on the far end");
        }
        timeval wait{0, 100000};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        {
            std::lock_guard<std::mutex> hold(lock_);
            listening_ = true;
        }
        changed_.notify_all();
        std::uint8_t frame[2048];
        while (!stop_) {
            const ssize_t got = ::recv(socket_, frame, sizeof(frame), 0);
            if (got < 14) continue;
            if ((frame[12] << 8 | frame[13]) == kEtherTypeIpv6) continue;
            std::lock_guard<std::mutex> hold(lock_);
            frames_.emplace_back(frame, frame + got);
        }
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    pid_t tid_ = 0;
    bool configure_ = false;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::string failure_;
    int socket_ = -1;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::thread thread_;
};

std::string Describe(const std::vector<std::vector<std::uint8_t>>& frames) {
    std::ostringstream text;
    for (const auto& f : frames) {
        text << f.size() << " bytes, type 0x" << std::hex << (f[12] << 8 | f[13]) << std::dec;
        if (f.size() >= 34 && f[12] == 0x08 && f[13] == 0x00) {
            text << ", IPv4 protocol " << int{f[23]} << " to " << int{f[30]} << "." << int{f[31]} << "."
                 << int{f[32]} << "." << int{f[33]};
        }
        text << "\n";
    }
    return text.str();
}

TEST(DemoNamespaceTest, played_capture_sends_nothing_to_the_network_it_came_from) {
    test_support::TempDir scratch("vtl-demo-ns");
    const std::string pcap = scratch.Join("office-lan.pcap");
    ASSERT_TRUE(office_lan::WriteOfficeLanCapture(pcap));
    const std::size_t frames_in_capture = office_lan::BuildOfficeLanCapture().frames.size();

    FarSide far;
    if (!far.failure().empty()) GTEST_SKIP() << far.failure();

    std::string skip;
    bool control_sent = false;
    demo_test::DemoOutput output;
    std::vector<std::vector<std::uint8_t>> heard;
    // The demo runs from a thread in the LAN end's namespace: every process it starts stays there.
    std::thread lan([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace here (needs root)";
            return;
        }
        if (!RunIp({"link", "add", kLanEnd, "type", "veth", "peer", "name", kFarEnd}) ||
            !RunIp({"link", "set", kFarEnd, "netns", std::to_string(far.tid())}) ||
            !RunIp({"addr", "add", kMonitorAddress, "dev", kLanEnd}) || !RunIp({"link", "set", kLanEnd, "up"}) ||
            !RunIp({"link", "set", "lo", "up"}) ||
            !RunIp({"route", "add", "default", "via", Dotted(office_lan::kRouterAddress)})) {
            skip = "cannot set up a veth pair between two namespaces (ip from iproute2)";
            return;
        }
        if (!far.Configure()) {
            skip = far.failure();
            return;
        }
        far.Forget();
        output = demo_test::RunDemo({"--pcap", pcap, "--subnets", "192.0.2.0/24", "--root", scratch.Join("root")},
                                    scratch.Path());
        heard = far.Frames();

        // The control: a datagram to a workstation of the capture reaches the far side.
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);
        std::memcpy(&to.sin_addr, office_lan::OfficeLan().workstations[0].address.data(), 4);
        for (int i = 0; i < 50 && far.Frames().size() == heard.size(); ++i) {
            control_sent = ::sendto(s, "vtl", 3, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 3 || control_sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(s);
    });
    lan.join();
    if (!skip.empty()) GTEST_SKIP() << skip;

    ASSERT_EQ(output.exit_code, 0) << output.out << output.err;
    EXPECT_EQ(output.LastLine().rfind("Engine: " + std::to_string(frames_in_capture) + " frames processed in ", 0), 0u)
        << output.LastLine();
    EXPECT_TRUE(heard.empty()) << "frames reached the capture's network while the demo ran:\n" << Describe(heard);
    EXPECT_TRUE(control_sent);
    EXPECT_GT(far.Frames().size(), heard.size()) << "the far side hears nothing from the LAN end: the test is blind";
}

}  // namespace
