// The messenger mailslot write as a NetBIOS datagram: the bytes written from the datagram and
// SMB layouts, the machine-name check, and the datagram as it arrives on a loopback socket.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/messenger_mailslot.h"
#include "platform/net/name_services.h"

namespace platform::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kNotice("Vantrel on MONITOR\0jsmith\0hello", 31);

Bytes NoticeBytes() { return Bytes(kNotice.begin(), kNotice.end()); }

// From MONITOR<00> at 127.0.0.1 to PC-17<03>, datagram id 0x0102, carrying kNotice.
const Bytes kDatagram = {
    0x10, 0x02, 0x01, 0x02, 0x7F, 0x00, 0x00, 0x01, 0x00, 0x8A, 0x00, 0xBA, 0x00, 0x00, 0x20, 0x45,
    0x4E, 0x45, 0x50, 0x45, 0x4F, 0x45, 0x4A, 0x46, 0x45, 0x45, 0x50, 0x46, 0x43, 0x43, 0x41, 0x43,
    0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x41, 0x41, 0x00,
    0x20, 0x46, 0x41, 0x45, 0x44, 0x43, 0x4E, 0x44, 0x42, 0x44, 0x48, 0x43, 0x41, 0x43, 0x41, 0x43,
    0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x43, 0x41, 0x41,
    0x44, 0x00, 0xFF, 0x53, 0x4D, 0x42, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x11, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x57, 0x00, 0x03, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x02, 0x00, 0x31, 0x00, 0x5C, 0x4D, 0x41, 0x49, 0x4C, 0x53, 0x4C, 0x4F, 0x54,
    0x5C, 0x4D, 0x45, 0x53, 0x53, 0x4E, 0x47, 0x52, 0x00, 0x56, 0x61, 0x6E, 0x74, 0x72, 0x65, 0x6C,
    0x20, 0x6F, 0x6E, 0x20, 0x4D, 0x4F, 0x4E, 0x49, 0x54, 0x4F, 0x52, 0x00, 0x6A, 0x73, 0x6D, 0x69,
    0x74, 0x68, 0x00, 0x68, 0x65, 0x6C, 0x6C, 0x6F,
};

std::uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

TEST(MessengerMailslot, DatagramBytesFollowTheNetBiosAndSmbLayouts) {
    const Bytes data = NoticeBytes();
    const auto datagram = BuildMessengerDatagram({.datagram_id = 0x0102,
                                                  .source_address = Loopback(),
                                                  .source_name = "MONITOR",
                                                  .machine_name = "pc-17",
                                                  .data = data});
    ASSERT_TRUE(datagram);
    EXPECT_EQ(*datagram, kDatagram);
}

TEST(MessengerMailslot, MachineNamesThatCouldNameAnotherPathAreRefused) {
    for (const std::string_view good : {"PC-17", "a", "ACCOUNTING-WS01", "my pc", "pc_1.lan"}) {
        EXPECT_TRUE(IsNetBiosMachineName(good)) << good;
    }
    const std::string_view bad[] = {"",          "SIXTEEN-CHARS-XX", "..\\server", "pc/1",
                                    "pc:1",      "pc*",              "pc?",        "a\"b",
                                    "a<b",       "a>b",              "a|b",        " pc",
                                    "pc ",       "pc\n",             std::string_view("p\0c", 3),
                                    "10.1.2.3 00A0C9123456"};
    const Bytes data = NoticeBytes();
    for (const std::string_view name : bad) {
        EXPECT_FALSE(IsNetBiosMachineName(name)) << name;
        EXPECT_FALSE(BuildMessengerDatagram({.datagram_id = 1, .source_address = Loopback(), .source_name = "MONITOR", .machine_name = std::string(name), .data = data}));
        EXPECT_EQ(WriteMessengerMailslot(Loopback(), name, data), EINVAL);
    }
    EXPECT_EQ(WriteMessengerMailslot(0, "PC", data), EINVAL);
}

TEST(MessengerMailslot, ComputerNameIsTheUpperCasedFirstLabelOfTheHostName) {
    const std::string name = ComputerName();
    ASSERT_FALSE(name.empty());
    EXPECT_LE(name.size(), kNetBiosNameLength);
    EXPECT_EQ(name.find('.'), std::string::npos);
    for (const char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
}

class LoopbackReceiver {
public:
    LoopbackReceiver() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackReceiver() { ::close(fd_); }

    std::uint16_t Port() const { return port_; }

    // The next datagram; empty when none came within the bound (which no test relies on).
    Bytes Receive() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1) return {};
        Bytes buffer(2048);
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

TEST(MessengerMailslot, TheWriteArrivesAsOneDatagramFromTheComputerName) {
    LoopbackReceiver receiver;
    const Bytes data = NoticeBytes();
    ASSERT_EQ(WriteMessengerMailslot(Loopback(), "pc-17", data, receiver.Port()), 0);
    const Bytes got = receiver.Receive();
    ASSERT_EQ(got.size(), kDatagram.size());

    // Everything but the datagram id and the source name is as in the fixture.
    const Bytes source_name = EncodeNetBiosName(ComputerName(), kWorkstationSuffix);
    EXPECT_EQ(Bytes(got.begin() + 14, got.begin() + 48), source_name);
    Bytes expected = kDatagram;
    std::copy(got.begin() + 2, got.begin() + 4, expected.begin() + 2);
    std::copy(source_name.begin(), source_name.end(), expected.begin() + 14);
    EXPECT_EQ(got, expected);
}

TEST(MessengerMailslot, ALongWriteStaysOneDatagram) {
    LoopbackReceiver receiver;
    const Bytes data(639, 'x');
    ASSERT_EQ(WriteMessengerMailslot(Loopback(), "PC", data, receiver.Port()), 0);
    const Bytes got = receiver.Receive();
    ASSERT_EQ(got.size(), kNetBiosDatagramHeaderSize + 2 * kEncodedNetBiosNameSize +
                              kMailslotSmbHeaderSize + data.size());
    EXPECT_EQ(Bytes(got.end() - 639, got.end()), data);
}

// The datagram leaves through the UDP sockets of the provider in force, which tests replace:
// with a fake in force nothing reaches a socket, and the source address is the one the fake's
// socket says it was given.
TEST(MessengerMailslot, TheWriteGoesThroughTheUdpSocketsInForce) {
    struct Sent {
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        Bytes bytes;
    };
    struct RecordingSocket final : UdpSocket {
        explicit RecordingSocket(std::vector<Sent>& sent) : sent_(sent) {}
        int Connect(std::uint32_t address, std::uint16_t port) override {
            peer_ = {address, port, {}};
            return 0;
        }
        std::uint32_t LocalAddress() const override { return htonl(0x0A000105); }  // 10.0.1.5
        int Send(std::span<const std::uint8_t> d) override {
            peer_.bytes.assign(d.begin(), d.end());
            sent_.push_back(peer_);
            return 0;
        }
        int Receive(std::span<std::uint8_t>, std::uint32_t, std::size_t*) override { return ETIMEDOUT; }
        std::size_t MaxMessageSize() const override { return 0; }
        std::vector<Sent>& sent_;
        Sent peer_;
    };
    struct RecordingServices final : NameServices {
        std::unique_ptr<UdpSocket> OpenUdp() override {
            if (refuse) return nullptr;
            return std::make_unique<RecordingSocket>(sent);
        }
        bool ReverseLookup(std::uint32_t, std::string*) override { return false; }
        bool LoggedOnUsers(std::string_view, std::vector<std::string>*) override { return false; }
        std::vector<Sent> sent;
        bool refuse = false;
    } fake;

    NameServices* before = SetNameServices(&fake);
    const Bytes data = NoticeBytes();
    const std::uint32_t pc = htonl(0x0A000111);  // 10.0.1.17
    EXPECT_EQ(WriteMessengerMailslot(pc, "pc-17", data), 0);
    fake.refuse = true;
    EXPECT_NE(WriteMessengerMailslot(pc, "pc-17", data), 0) << "no socket, no success";
    SetNameServices(before);

    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].address, pc);
    EXPECT_EQ(fake.sent[0].port, kNetBiosDatagramPort);
    const Bytes& got = fake.sent[0].bytes;
    ASSERT_EQ(got.size(), kDatagram.size());
    EXPECT_EQ(Bytes(got.begin() + 4, got.begin() + 8), (Bytes{0x0A, 0x00, 0x01, 0x05}));
    EXPECT_EQ(Bytes(got.begin() + 48, got.end()), Bytes(kDatagram.begin() + 48, kDatagram.end()));
}

}  // namespace
}  // namespace platform::net
