// Forged frames against real TCP stacks: in a network namespace the test makes itself, two
// sockets talk over its loopback interface, a packet socket plays the capture (it sees each
// segment and writes the forged frames), and the sockets show whether the stack took them.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/actions/block_connection.h"
#include "engine/actions/forged_frames.h"
#include "engine/actions/http_block_page.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"
#include "engine/tables/connection_entry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Loopback's link header: zero hardware addresses, then the EtherType.
constexpr std::size_t kLinkHeader = 14;
// A bound on the waits of this test; nothing depends on it being short or long.
constexpr int kWaitMs = 5000;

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

bool BringUpLoopback() {
    Fd s(::socket(AF_INET, SOCK_DGRAM, 0));
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    if (::ioctl(s.get(), SIOCGIFFLAGS, &request) != 0) return false;
    request.ifr_flags |= IFF_UP;
    if (::ioctl(s.get(), SIOCSIFFLAGS, &request) != 0) return false;
    // Frames written to loopback from outside the stack come without a route, so the stack checks
    // their source like any other arrival: allow the loopback addresses as sources on it.
    for (const char* setting : {"/proc/sys/net/ipv4/conf/lo/route_localnet", "/proc/sys/net/ipv4/conf/lo/accept_local"}) {
        Fd f(::open(setting, O_WRONLY | O_CLOEXEC));
        if (f.get() < 0 || ::write(f.get(), "1", 1) != 1) return false;
    }
    return true;
}

// The capture of the test: every frame leaving through the loopback interface.
class LoopbackCapture {
public:
    bool Open() {
        fd_ = Fd(::socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL)));
        if (fd_.get() < 0) return false;
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(ETH_P_ALL);
        address.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
        index_ = address.sll_ifindex;
        return ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

    // The next outgoing IPv4 TCP segment from `port` that carries a payload, from its IP header.
    std::optional<Bytes> NextSegmentWithData(std::uint16_t from_port) {
        for (;;) {
            pollfd p{fd_.get(), POLLIN, 0};
            if (::poll(&p, 1, kWaitMs) != 1) return std::nullopt;
            Bytes frame(65536);
            sockaddr_ll from{};
            socklen_t length = sizeof(from);
            const ssize_t n = ::recvfrom(fd_.get(), frame.data(), frame.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0) return std::nullopt;
            frame.resize(static_cast<std::size_t>(n));
            if (from.sll_pkttype != PACKET_OUTGOING || frame.size() < kLinkHeader + 40) continue;
            const Bytes ip(frame.begin() + kLinkHeader, frame.end());
            if (ip[9] != IPPROTO_TCP) continue;
            const std::size_t ihl = (ip[0] & 0x0F) * 4u;
            const std::uint16_t sport = static_cast<std::uint16_t>(ip[ihl] << 8 | ip[ihl + 1]);
            const std::size_t data_at = ihl + (ip[ihl + 12] >> 4) * 4u;
            if (sport == from_port && ip.size() > data_at) return ip;
        }
    }

    bool Send(std::span<const std::uint8_t> frame) {
        sockaddr_ll to{};
        to.sll_family = AF_PACKET;
        to.sll_ifindex = index_;
        to.sll_halen = 6;
        return ::sendto(fd_.get(), frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
               static_cast<ssize_t>(frame.size());
    }

private:
    Fd fd_;
    int index_ = 0;
};

struct Connection {
    Fd client;
    Fd server;
    std::uint16_t client_port = 0;
    std::uint16_t server_port = 0;
};

std::optional<Connection> Connect() {
    Connection c;
    Fd listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener.get(), 1) != 0 ||
        ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return std::nullopt;
    }
    c.server_port = ntohs(address.sin_port);
    c.client = Fd(::socket(AF_INET, SOCK_STREAM, 0));
    if (::connect(c.client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return std::nullopt;
    c.server = Fd(::accept(listener.get(), nullptr, nullptr));
    sockaddr_in local{};
    length = sizeof(local);
    ::getsockname(c.client.get(), reinterpret_cast<sockaddr*>(&local), &length);
    c.client_port = ntohs(local.sin_port);
    for (const int fd : {c.client.get(), c.server.get()}) {
        timeval timeout{kWaitMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    return c;
}

// Reads until the peer's FIN (true) or an error (false, errno kept in *error).
bool ReadToEnd(int fd, std::string* text, int* error) {
    char buffer[2048];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0) return true;
        if (n < 0) {
            *error = errno;
            return false;
        }
        text->append(buffer, static_cast<std::size_t>(n));
    }
}

class ForgedFramesLive : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetSettings();
        saved_ = engine::BlockActionSeam();
        engine::BlockActionCalls& calls = engine::BlockActionSeam();
        calls.WriteFrame = [this](std::span<const std::uint8_t> frame) { return capture_.Send(frame); };
        calls.OwnHardwareAddress = [] { return capture::HardwareAddress{}; };
        calls.GetIDNames = [](std::uint32_t) -> std::optional<engine::IdNames> {
            return engine::IdNames{"", "www.example.com"};
        };
        engine::LoadBlockActions(0x4242, "MONITOR");
    }
    void TearDown() override { engine::BlockActionSeam() = saved_; }

    // Runs `body` on a thread inside a new network namespace with its loopback up; false, with
    // the reason, where no namespace can be made.
    bool InNamespace(const std::function<void()>& body) {
        std::thread inside([&] {
            if (::unshare(CLONE_NEWNET) != 0) {
                skip_ = "cannot make a network namespace";
                return;
            }
            if (!BringUpLoopback() || !capture_.Open()) {
                skip_ = "cannot bring up loopback or open a packet socket in the namespace";
                return;
            }
            body();
        });
        inside.join();
        return skip_.empty();
    }

    engine::BlockActionCalls saved_;
    LoopbackCapture capture_;
    std::string skip_;
};

TEST_F(ForgedFramesLive, ResetAtTheAcknowledgmentNumberTearsTheConnectionDown) {
    if (!InNamespace([&] {
            auto c = Connect();
            ASSERT_TRUE(c);
            ASSERT_EQ(::send(c->client.get(), "hello", 5, 0), 5);
            const auto segment = capture_.NextSegmentWithData(c->client_port);
            ASSERT_TRUE(segment);

            // The segment's own next sequence number counts the client's sending, not what it
            // receives: the client's stack drops such a reset and the connection lives on.
            const std::size_t ihl = ((*segment)[0] & 0x0F) * 4u;
            std::uint32_t sequence;
            std::memcpy(&sequence, segment->data() + ihl + 4, 4);
            std::uint32_t source;
            std::uint32_t destination;
            std::memcpy(&source, segment->data() + 12, 4);
            std::memcpy(&destination, segment->data() + 16, 4);
            ASSERT_TRUE(engine::SendTcpReset({}, destination, source, c->server_port, c->client_port,
                                             ntohl(sequence) + 5, 0));
            ASSERT_EQ(::send(c->client.get(), "more", 4, 0), 4);
            char buffer[16];
            ASSERT_EQ(::recv(c->server.get(), buffer, sizeof(buffer), 0), 5 + 4);

            // The reset at the acknowledgment number is taken.
            ASSERT_EQ(::send(c->client.get(), "again", 5, 0), 5);
            const auto next = capture_.NextSegmentWithData(c->client_port);
            ASSERT_TRUE(next);
            ASSERT_TRUE(engine::ResetConnection({}, *next));
            std::string text;
            int error = 0;
            EXPECT_FALSE(ReadToEnd(c->client.get(), &text, &error));
            EXPECT_EQ(error, ECONNRESET);
        })) {
        GTEST_SKIP() << skip_;
    }
}

TEST_F(ForgedFramesLive, BlockedGetGetsThePageAndTheServerIsReset) {
    if (!InNamespace([&] {
            auto c = Connect();
            ASSERT_TRUE(c);
            const std::string get = "GET / HTTP/1.0\r\nHost: www.example.com\r\n\r\n";
            ASSERT_EQ(::send(c->client.get(), get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
            const auto request = capture_.NextSegmentWithData(c->client_port);
            ASSERT_TRUE(request);

            engine::ConnectionEntry entry{};
            entry.id1 = 0x00010002;
            entry.id2 = 0x80000007;
            ASSERT_EQ(engine::SendHttpBlockPage(entry, false, *request), 0x101);

            std::string page;
            int error = 0;
            EXPECT_TRUE(ReadToEnd(c->client.get(), &page, &error)) << error;
            EXPECT_EQ(page.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << page;
            EXPECT_NE(page.find("<b>Connection to www.example.com is not permitted</b>"), std::string::npos);

            std::string received;
            EXPECT_FALSE(ReadToEnd(c->server.get(), &received, &error));
            EXPECT_EQ(error, ECONNRESET);
        })) {
        GTEST_SKIP() << skip_;
    }
}

}  // namespace
