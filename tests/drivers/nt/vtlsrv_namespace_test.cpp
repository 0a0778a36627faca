// vtlsrv live on a veth pair in a network namespace the test makes (addresses of its own hosts
// only), started through setpriv with CAP_NET_RAW as its only capability: frames sent on the far
// end arrive as blocks, the adapter is promiscuous, a frame written through the device leaves on
// the wire, and the adapter request answers the captured end's hardware address.
#include <gtest/gtest.h>
#include <linux/if_link.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>

#include "include/capture/block_walker.h"
#include "tests/drivers/nt/vtlsrv_process.h"
#include "tests/support/run_command.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"

using test_support::RunIp;

namespace {

using capture_test::Bytes;
using driver_test::ChildProcess;

constexpr char kCaptured[] = "vtlcap0";
constexpr char kFar[] = "vtlfar0";
const capture::HardwareAddress kCapturedMac{0x02, 0x00, 0x00, 0x7C, 0x00, 0x01};
const capture::HardwareAddress kFarMac{0x02, 0x00, 0x00, 0x7C, 0x00, 0x02};
constexpr std::uint64_t kNetRaw = 1ull << 13;

// An IPv4/UDP frame between two made-up hosts of the test's network, to `destination`.
Bytes UdpFrame(const capture::HardwareAddress& destination, const capture::HardwareAddress& source, std::uint8_t tag) {
    Bytes frame(destination.begin(), destination.end());
    frame.insert(frame.end(), source.begin(), source.end());
    const Bytes rest = {0x08, 0x00,                                                  // IPv4
                        0x45, 0x00, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00,
                        10,   231,  0,    2,    10,   231,  0,    77,                 // 10.231.0.2 -> .77
                        0x30, 0x39, 0x00, 0x09, 0x00, 0x0D, 0x00, 0x00,             // UDP 12345 -> 9
                        'v',  't',  'l',  tag,  '!'};
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}

std::uint64_t Capabilities(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    }
    return ~0ull;
}

// How many holders keep `ifindex` promiscuous (the kernel's count, which packet-socket memberships
// raise), asked through a netlink socket of the namespace; -1 when it cannot be read.
long Promiscuity(int netlink, int ifindex) {
    struct {
        nlmsghdr header;
        ifinfomsg message;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.message.ifi_family = AF_UNSPEC;
    request.message.ifi_index = ifindex;
    if (::send(netlink, &request, request.header.nlmsg_len, 0) < 0) return -1;
    alignas(nlmsghdr) char buffer[16384];
    const ssize_t got = ::recv(netlink, buffer, sizeof(buffer), 0);
    if (got <= 0) return -1;
    int left = static_cast<int>(got);
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type != RTM_NEWLINK) continue;
        auto* message = static_cast<ifinfomsg*>(NLMSG_DATA(h));
        int attr_left = static_cast<int>(IFLA_PAYLOAD(h));
        for (auto* a = IFLA_RTA(message); RTA_OK(a, attr_left); a = RTA_NEXT(a, attr_left)) {
            if (a->rta_type == IFLA_PROMISCUITY && RTA_PAYLOAD(a) >= 4) {
                std::uint32_t count = 0;
                std::memcpy(&count, RTA_DATA(a), 4);
                return count;
            }
        }
    }
    return -1;
}

struct Namespace {
    std::string skip;
    int far_socket = -1;  // a raw socket on the far end
    int netlink = -1;     // for the captured end's promiscuity
    int captured_index = 0;
    ChildProcess vtlsrv;
    int started = -1;
};

class VtlsrvNamespaceTest : public test_support::MachineRootTest {
protected:
    ~VtlsrvNamespaceTest() override {
        if (ns_.far_socket >= 0) ::close(ns_.far_socket);
        if (ns_.netlink >= 0) ::close(ns_.netlink);
    }
    Namespace ns_;
};

TEST_F(VtlsrvNamespaceTest, live_capture_and_send_with_cap_net_raw_only) {
    machine_root_.SetSetupString("AdapterName", kCaptured);
    // The namespace belongs to the thread that made it; vtlsrv and the sockets made there keep it.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            ns_.skip = "cannot make a network namespace here (needs root)";
            return;
        }
        if (!RunIp({"link", "add", kCaptured, "address", "02:00:00:7c:00:01", "type", "veth", "peer", "name", kFar,
                    "address", "02:00:00:7c:00:02"}) ||
            !RunIp({"addr", "add", "10.231.0.1/24", "dev", kCaptured}) ||
            !RunIp({"addr", "add", "10.231.0.2/24", "dev", kFar}) || !RunIp({"link", "set", kCaptured, "up"}) ||
            !RunIp({"link", "set", kFar, "up"})) {
            ns_.skip = "cannot set up a veth pair (ip from iproute2)";
            return;
        }
        ns_.far_socket = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
        sockaddr_ll far{};
        far.sll_family = AF_PACKET;
        far.sll_protocol = htons(ETH_P_ALL);
        far.sll_ifindex = static_cast<int>(::if_nametoindex(kFar));
        if (ns_.far_socket < 0 || ::bind(ns_.far_socket, reinterpret_cast<sockaddr*>(&far), sizeof(far)) != 0) {
            ns_.skip = "cannot open a raw socket on the far end";
            return;
        }
        timeval wait{1, 0};
        ::setsockopt(ns_.far_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        ns_.netlink = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        ns_.captured_index = static_cast<int>(::if_nametoindex(kCaptured));
        if (Promiscuity(ns_.netlink, ns_.captured_index) != 0) {
            ns_.skip = "cannot read the veth's promiscuity";
            return;
        }
        ns_.started = driver_test::StartVtlsrv(
            ns_.vtlsrv, {"setpriv", "--bounding-set=-all,+net_raw", "--inh-caps=-all", "--ambient-caps=-all", "--"});
    });
    inside.join();
    if (!ns_.skip.empty()) GTEST_SKIP() << ns_.skip;
    ASSERT_EQ(ns_.started, 0) << "setpriv (util-linux) could not be started";

    capture::DeviceClient client;
    ASSERT_TRUE(driver_test::OpenWhenServed(ns_.vtlsrv, client)) << "vtlsrv did not serve its device";
    EXPECT_EQ(Capabilities(ns_.vtlsrv.pid(), "CapEff"), kNetRaw);
    EXPECT_EQ(Capabilities(ns_.vtlsrv.pid(), "CapPrm"), kNetRaw);
    EXPECT_EQ(client.QueryAdapter().address, kCapturedMac);

    EXPECT_EQ(Promiscuity(ns_.netlink, ns_.captured_index), 1) << "the captured end is not promiscuous";

    // Frames to a host that is not the captured end's, sent from the far end, arrive as records
    // (the link's own chatter may come with them).
    const Bytes sent = UdpFrame(capture::HardwareAddress{0x02, 0x00, 0x00, 0x7C, 0x00, 0x4D}, kFarMac, 'a');
    auto received = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> buffer(capture::kReadSizeSet1);
        for (int reads = 0; reads < 200; ++reads) {
            const capture::IoResult read = client.Read(buffer);
            if (read.status != capture::kStatusSuccess) return false;
            capture::BlockWalker walker{std::span(buffer).first(read.bytes)};
            while (auto record = walker.Next()) {
                const auto captured = record->Captured();
                if (record->FrameLength() == sent.size() && Bytes(captured.begin(), captured.end()) == sent) return true;
            }
        }
        return false;
    });
    for (int i = 0; i < 100 && received.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++i) {
        ASSERT_EQ(::send(ns_.far_socket, sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));
    }
    EXPECT_TRUE(received.get()) << "the far end's frame never came as a record";

    // A frame written through the device leaves on the captured end and reaches the far end.
    const Bytes forged = UdpFrame(kFarMac, kCapturedMac, 'w');
    const capture::IoResult written = client.Write(forged);
    EXPECT_EQ(written.status, capture::kStatusSuccess);
    EXPECT_EQ(written.bytes, forged.size());
    bool arrived = false;
    std::uint8_t frame[2048];
    for (int i = 0; i < 500 && !arrived; ++i) {
        const ssize_t got = ::recv(ns_.far_socket, frame, sizeof(frame), 0);
        if (got < 0) break;
        arrived = Bytes(frame, frame + got) == forged;
    }
    EXPECT_TRUE(arrived) << "the written frame never reached the far end";

    client.Close();
    EXPECT_TRUE(driver_test::StopVtlsrv(ns_.vtlsrv));
}

}  // namespace
