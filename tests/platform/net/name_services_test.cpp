// The system's UDP sockets over loopback: a datagram goes to the connected peer, a receive
// waits for its time-out; and the provider in force can be replaced.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/name_services.h"

namespace platform::net {
namespace {

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

TEST(UdpSocketTest, SendsToTheConnectedPeerAndTimesOutWithoutAnswer) {
    // The peer: a plain socket on a free loopback port.
    const int peer = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = kLoopback;
    ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t len = sizeof at;
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr*>(&at), &len), 0);

    std::unique_ptr<UdpSocket> s = SystemNameServices().OpenUdp();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Connect(kLoopback, ntohs(at.sin_port)), 0);
    const uint8_t datagram[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(s->Send(datagram), 0);

    uint8_t got[16];
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ASSERT_EQ(::recvfrom(peer, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &from_len), 5);
    EXPECT_EQ(0, std::memcmp(got, datagram, 5));

    size_t received = 0;
    EXPECT_EQ(s->Receive(got, 0, &received), ETIMEDOUT);
    const uint8_t answer[] = {9, 8};
    ASSERT_EQ(::sendto(peer, answer, 2, 0, reinterpret_cast<sockaddr*>(&from), from_len), 2);
    ASSERT_EQ(s->Receive(got, 5000, &received), 0);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(got[0], 9);
    ::close(peer);
}

TEST(NameServicesTest, NoWorkstationListsItsUsersAndTheProviderCanBeReplaced) {
    std::vector<std::string> users;
    EXPECT_FALSE(SystemNameServices().LoggedOnUsers("PC17", &users));
    EXPECT_TRUE(users.empty());

    struct Fake final : NameServices {
        std::unique_ptr<UdpSocket> OpenUdp() override { return nullptr; }
        bool ReverseLookup(uint32_t, std::string* host) override {
            *host = "fake";
            return true;
        }
        bool LoggedOnUsers(std::string_view, std::vector<std::string>*) override { return false; }
    } fake;
    EXPECT_EQ(&CurrentNameServices(), &SystemNameServices());
    NameServices* before = SetNameServices(&fake);
    std::string host;
    EXPECT_TRUE(CurrentNameServices().ReverseLookup(kLoopback, &host));
    EXPECT_EQ(host, "fake");
    SetNameServices(before);
    EXPECT_EQ(&CurrentNameServices(), &SystemNameServices());
}

}  // namespace
}  // namespace platform::net
