// TCP over loopback through the net layer: a listener and a client exchange bytes, a receive
// times out or ends at the peer's shutdown, a shutdown from another thread wakes a blocked
// receive, and failures come back as Windows Sockets numbers.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"

namespace platform::net {
namespace {

class TcpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TcpSocket::Open(&listener_), 0);
        ASSERT_EQ(listener_.Bind(LoopbackAddress(), 0), 0);
        ASSERT_EQ(listener_.Listen(LargestBacklog()), 0);
        ASSERT_EQ(listener_.LocalPort(&port_), 0);
        ASSERT_NE(port_, 0);
    }

    // A connected pair: the client and the accepted end.
    void Connect(TcpSocket* client, TcpSocket* server) {
        ASSERT_EQ(TcpSocket::Open(client), 0);
        ASSERT_EQ(client->Connect(LoopbackAddress(), port_, 10000), 0);
        bool ready = false;
        ASSERT_EQ(listener_.WaitReadable(10000, &ready), 0);
        ASSERT_TRUE(ready);
        ASSERT_EQ(listener_.Accept(server), 0);
    }

    TcpSocket listener_;
    std::uint16_t port_ = 0;
};

TEST_F(TcpSocketTest, BytesGoBothWaysAndThePeerAddressIsTheClients) {
    TcpSocket client, server;
    Connect(&client, &server);

    const std::uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(client.Send(hello), 0);
    std::uint8_t got[16];
    std::size_t received = 0;
    ASSERT_EQ(server.Receive(got, 10000, &received), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + received), std::vector<std::uint8_t>(hello, hello + 5));

    std::uint32_t address = 0;
    std::uint16_t peer_port = 0;
    ASSERT_EQ(server.PeerAddress(&address, &peer_port), 0);
    EXPECT_TRUE(IsLoopbackAddress(address));
    std::uint16_t client_port = 0;
    ASSERT_EQ(client.LocalPort(&client_port), 0);
    EXPECT_EQ(peer_port, client_port);

    EXPECT_EQ(client.Receive(got, 0, &received), kWsaEtimedout);
    ASSERT_EQ(server.Shutdown(ShutdownHow::kSend), 0);
    ASSERT_EQ(client.Receive(got, 10000, &received), 0);
    EXPECT_EQ(received, 0u);  // the end of the stream
}

TEST_F(TcpSocketTest, ALargeSendGoesOutWholeInPieces) {
    TcpSocket client, server;
    Connect(&client, &server);
    std::vector<std::uint8_t> data(8 << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);

    std::vector<std::uint8_t> got;
    std::thread reader([&] {
        std::uint8_t chunk[1000];
        std::size_t n = 0;
        while (server.Receive(chunk, 10000, &n) == 0 && n > 0) got.insert(got.end(), chunk, chunk + n);
    });
    std::size_t sent = 0;
    EXPECT_EQ(client.Send(data, &sent), 0);
    EXPECT_EQ(sent, data.size());
    client.Shutdown(ShutdownHow::kSend);
    reader.join();
    EXPECT_TRUE(got == data);
}

TEST_F(TcpSocketTest, ShutdownFromAnotherThreadWakesABlockedReceive) {
    TcpSocket client, server;
    Connect(&client, &server);
    int result = -1;
    std::size_t received = 99;
    std::thread blocked([&] {
        std::uint8_t buffer[16];
        result = server.Receive(buffer, kNoTimeLimit, &received);
    });
    // The receive may begin before or after the shutdown: it ends either way.
    ASSERT_EQ(server.Shutdown(ShutdownHow::kBoth), 0);
    blocked.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(received, 0u);
}

TEST_F(TcpSocketTest, FailuresAreWindowsSocketsNumbers) {
    TcpSocket taken;
    ASSERT_EQ(TcpSocket::Open(&taken), 0);
    EXPECT_EQ(taken.Bind(LoopbackAddress(), port_), kWsaEaddrinuse);

    // A port nobody listens on any more refuses.
    listener_.Close();
    TcpSocket client;
    ASSERT_EQ(TcpSocket::Open(&client), 0);
    EXPECT_EQ(client.Connect(LoopbackAddress(), port_, 10000), kWsaEconnrefused);

    std::uint32_t address = 0;
    EXPECT_EQ(client.PeerAddress(&address), kWsaEnotconn);
}

TEST_F(TcpSocketTest, NonBlockingConnectSendAndReceiveNeverWait) {
    TcpSocket client;
    ASSERT_EQ(TcpSocket::Open(&client), 0);
    ASSERT_EQ(client.SetNonBlocking(true), 0);
    const int started = client.StartConnect(LoopbackAddress(), port_);
    ASSERT_TRUE(started == 0 || started == kWsaEwouldblock) << started;
    TcpSocket server;
    ASSERT_EQ(listener_.Accept(&server), 0);
    EXPECT_EQ(client.ConnectResult(), 0);

    std::uint8_t buffer[64];
    std::size_t received = 99;
    EXPECT_EQ(client.ReceiveSome(buffer, &received), kWsaEwouldblock);
    EXPECT_EQ(received, 0u);

    // Sending until the buffers are full ends in a would-block, never a wait.
    std::vector<std::uint8_t> chunk(1 << 16, 'x');
    std::size_t total = 0;
    int result = 0;
    for (int i = 0; i < 10000 && result == 0; ++i) {
        std::size_t sent = 0;
        result = client.SendSome(chunk, &sent);
        total += sent;
    }
    EXPECT_EQ(result, kWsaEwouldblock);
    EXPECT_GT(total, 0u);

    const std::uint8_t reply[] = {'o', 'k'};
    ASSERT_EQ(server.Send(reply), 0);
    bool ready = false;
    ASSERT_EQ(client.WaitReadable(10000, &ready), 0);
    std::uint32_t waiting = 0;
    ASSERT_EQ(client.BytesWaiting(&waiting), 0);
    EXPECT_EQ(waiting, 2u);
    ASSERT_EQ(client.ReceiveSome(buffer, &received), 0);
    EXPECT_EQ(received, 2u);

    // The peer's shutdown reads as 0 bytes.
    ASSERT_EQ(server.Shutdown(ShutdownHow::kSend), 0);
    ASSERT_EQ(client.WaitReadable(10000, &ready), 0);
    ASSERT_EQ(client.ReceiveSome(buffer, &received), 0);
    EXPECT_EQ(received, 0u);
}

TEST_F(TcpSocketTest, NonBlockingConnectToAClosedPortEndsRefused) {
    listener_.Close();
    TcpSocket client;
    ASSERT_EQ(TcpSocket::Open(&client), 0);
    ASSERT_EQ(client.SetNonBlocking(true), 0);
    const int started = client.StartConnect(LoopbackAddress(), port_);
    if (started == kWsaEwouldblock) {
        bool ready = false;
        ASSERT_EQ(client.WaitReadable(10000, &ready), 0);
        EXPECT_EQ(client.ConnectResult(), kWsaEconnrefused);
    } else {
        EXPECT_EQ(started, kWsaEconnrefused);
    }
}

TEST(HostResolution, DottedAddressesAndTheResolverInForce) {
    std::uint32_t address = 0;
    EXPECT_TRUE(ParseDottedAddress("127.0.0.1", &address));
    EXPECT_EQ(address, LoopbackAddress());
    for (const char* bad : {"", "127.1", "1.2.3.256", "a.b.c.d", "1.2.3.4 ", "localhost"}) {
        EXPECT_FALSE(ParseDottedAddress(bad, &address)) << bad;
    }

    // A name goes to the resolver in force; an address never does.
    std::vector<std::string> asked;
    ScopedHostResolver resolver([&](std::string_view name, std::uint32_t* out) {
        asked.emplace_back(name);
        if (name != "console-server") return kWsaHostNotFound;
        *out = htonl(0x7F000002);
        return 0;
    });
    EXPECT_EQ(ResolveServerAddress("console-server", &address), 0);
    EXPECT_EQ(address, htonl(0x7F000002));
    EXPECT_EQ(ResolveServerAddress("no-such-host", &address), kWsaHostNotFound);
    EXPECT_EQ(ResolveServerAddress("127.0.0.1", &address), 0);
    EXPECT_EQ(ResolveServerAddress("", &address), kWsaHostNotFound);
    EXPECT_EQ(asked, (std::vector<std::string>{"console-server", "no-such-host"}));
}

TEST(TcpAddresses, LoopbackIsTheWholeNetwork127) {
    EXPECT_TRUE(IsLoopbackAddress(LoopbackAddress()));
    EXPECT_TRUE(IsLoopbackAddress(htonl(0x7F0A0B0C)));
    EXPECT_FALSE(IsLoopbackAddress(htonl(0x0A000001)));
    EXPECT_FALSE(IsLoopbackAddress(AnyAddress()));
}

}  // namespace
}  // namespace platform::net
