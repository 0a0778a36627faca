#include "include/capture/device_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "include/capture/capture_block.h"
#include "tests/include/capture/block_fixtures.h"
#include "tests/support/capture/fake_capture_device.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

using capture::DeviceClient;
using capture::IoResult;
using test_support::FakeCaptureDevice;
using Bytes = std::vector<std::uint8_t>;

class DeviceClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root_.Root().empty());
        ASSERT_TRUE(device_.Start());
    }

    void OpenClient() { ASSERT_EQ(client_.Open(device_.SocketPath()), capture::kStatusSuccess); }

    test_support::ScopedMachineRoot root_;
    FakeCaptureDevice device_{capture::DeviceSocketPath()};
    DeviceClient client_;
};

Bytes Prefix(const Bytes& buffer, std::uint32_t bytes) {
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes)};
}

TEST_F(DeviceClientTest, DeviceSocketLivesInTheMachineRootsRunFolder) {
    EXPECT_EQ(device_.SocketPath(), std::filesystem::path(root_.RunDir()) / "OrbisalVR01");
    EXPECT_TRUE(std::filesystem::is_socket(device_.SocketPath()));
}

TEST_F(DeviceClientTest, ReadLengthsGetTheirReplies) {
    struct Case {
        const char* name;
        std::uint32_t multi_cpu;
        std::size_t length;
        int queued_set;  // the set a block is queued for first, 0 for none
        capture::DeviceStatus status;
        Bytes block;     // what the read must return
    };
    const Case cases[] = {
        {"8192 reads set 1", 1, 8192, 1, capture::kStatusSuccess, capture_fixtures::EthernetBlock()},
        {"8200 reads set 2", 2, 8200, 2, capture::kStatusSuccess, capture_fixtures::EmptyBlock()},
        {"8200 without MultiCPU", 1, 8200, 2, capture::kStatusBufferTooSmall, {}},
        {"0 completes at once", 2, 0, 0, capture::kStatusSuccess, {}},
        {"8000 is too small", 2, 8000, 1, capture::kStatusBufferTooSmall, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.SetMultiCpu(c.multi_cpu);
        DeviceClient client;
        ASSERT_EQ(client.Open(device_.SocketPath()), capture::kStatusSuccess);
        if (c.queued_set != 0) device_.QueueBlock(c.queued_set, c.block.empty() ? capture_fixtures::EmptyBlock() : c.block);
        Bytes buffer(c.length, 0xEE);
        const IoResult result = client.Read(buffer);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes, c.block.size());
        EXPECT_EQ(Prefix(buffer, result.bytes), c.block);
        client.Close();
        ASSERT_TRUE(device_.WaitUntilClosed());
    }
}

TEST_F(DeviceClientTest, PendingReadGetsTheBlockQueuedLater) {
    device_.SetMultiCpu(2);
    OpenClient();
    auto reader = std::async(std::launch::async, [&] {
        Bytes buffer(capture::kReadSizeSet2);
        const IoResult result = client_.Read(buffer);
        return std::make_pair(result, Prefix(buffer, result.bytes));
    });
    ASSERT_TRUE(device_.WaitForPendingRead(2));
    device_.QueueBlock(2, capture_fixtures::EthernetBlock());
    const auto [result, block] = reader.get();
    EXPECT_EQ(result.status, capture::kStatusSuccess);
    EXPECT_EQ(block, capture_fixtures::EthernetBlock());
}

TEST_F(DeviceClientTest, SecondReadOnASetWithAPendingReadCompletesAtOnceEmpty) {
    OpenClient();
    auto first = std::async(std::launch::async, [&] {
        Bytes buffer(capture::kReadSizeSet1);
        return client_.Read(buffer);
    });
    ASSERT_TRUE(device_.WaitForPendingRead(1));
    Bytes buffer(capture::kReadSizeSet1);
    const IoResult second = client_.Read(buffer);
    EXPECT_EQ(second.status, capture::kStatusSuccess);
    EXPECT_EQ(second.bytes, 0u);
    device_.QueueBlock(1, capture_fixtures::EmptyBlock());
    EXPECT_EQ(first.get().bytes, capture::kEmptyBlockSize);
}

TEST_F(DeviceClientTest, WrittenFramesAreSentByteForByteBelow640Bytes) {
    OpenClient();
    // An ARP request as the engine would forge it: link header and payload, no padding.
    const Bytes arp = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x60, 0x08, 0x12, 0x34, 0x56, 0x08, 0x06,
                       0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01, 0x00, 0x60, 0x08, 0x12, 0x34, 0x56,
                       0xC0, 0xA8, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x01};
    const Bytes longest(639, 0x39);
    const Bytes too_long(640, 0x40);

    EXPECT_EQ(client_.Write(arp).status, capture::kStatusSuccess);
    EXPECT_EQ(client_.Write(arp).bytes, arp.size());
    const IoResult sent = client_.Write(longest);
    EXPECT_EQ(sent.status, capture::kStatusSuccess);
    EXPECT_EQ(sent.bytes, 639u);
    const IoResult refused = client_.Write(too_long);
    EXPECT_EQ(refused.status, capture::kStatusUnsuccessful);
    EXPECT_EQ(refused.bytes, 0u);
    const IoResult huge = client_.Write(Bytes(70000, 1));
    EXPECT_EQ(huge.status, capture::kStatusUnsuccessful);
    EXPECT_EQ(huge.bytes, 0u);

    EXPECT_EQ(device_.WrittenFrames(), (std::vector<Bytes>{arp, arp, longest}));
}

TEST_F(DeviceClientTest, AdapterRequestGivesTheAddressOrNoneForAnOfflineAdapter) {
    OpenClient();
    const capture::AdapterResult offline = client_.QueryAdapter();
    EXPECT_EQ(offline.status, capture::kStatusSuccess);
    EXPECT_FALSE(offline.address);

    const capture::HardwareAddress mac = {0x00, 0x60, 0x08, 0x12, 0x34, 0x56};
    device_.SetAdapterAddress(mac);
    const capture::AdapterResult live = client_.QueryAdapter();
    EXPECT_EQ(live.status, capture::kStatusSuccess);
    ASSERT_TRUE(live.address);
    EXPECT_EQ(*live.address, mac);
}

TEST_F(DeviceClientTest, SecondOpenIsRefusedUntilTheFirstCloses) {
    OpenClient();
    DeviceClient second;
    EXPECT_EQ(second.Open(device_.SocketPath()), capture::kStatusDeviceBusy);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(client_.Open(device_.SocketPath()), capture::kStatusDeviceBusy) << "one open per client too";

    client_.Close();
    ASSERT_TRUE(device_.WaitUntilClosed());
    EXPECT_EQ(second.Open(device_.SocketPath()), capture::kStatusSuccess);
    EXPECT_EQ(device_.OpenCount(), 2u);
}

TEST_F(DeviceClientTest, OpenWithoutADeviceReportsTheSystemError) {
    int error = 0;
    EXPECT_EQ(client_.Open(std::filesystem::path(root_.RunDir()) / "NoSuchDevice", &error), capture::kStatusObjectNameNotFound);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(client_.IsOpen());
    Bytes buffer(capture::kReadSizeSet1);
    EXPECT_EQ(client_.Read(buffer).status, capture::kStatusInvalidHandle);
}

TEST_F(DeviceClientTest, CloseWakesBlockedReadersAndLaterCallsFail) {
    device_.SetMultiCpu(2);
    OpenClient();
    auto read_set = [&](std::size_t size) {
        return std::async(std::launch::async, [&, size] {
            Bytes buffer(size);
            return client_.Read(buffer);
        });
    };
    auto first = read_set(capture::kReadSizeSet1);
    auto second = read_set(capture::kReadSizeSet2);
    ASSERT_TRUE(device_.WaitForPendingRead(1));
    ASSERT_TRUE(device_.WaitForPendingRead(2));

    client_.Close();
    for (auto* reader : {&first, &second}) {
        const IoResult result = reader->get();
        EXPECT_EQ(result.status, capture::kStatusCancelled);
        EXPECT_EQ(result.bytes, 0u);
    }
    EXPECT_FALSE(client_.IsOpen());
    EXPECT_EQ(client_.Write(Bytes(60)).status, capture::kStatusInvalidHandle);
    EXPECT_EQ(client_.QueryAdapter().status, capture::kStatusInvalidHandle);
    EXPECT_TRUE(device_.WaitUntilClosed());
}

TEST_F(DeviceClientTest, DeviceGoingAwayWakesBlockedReaders) {
    OpenClient();
    auto reader = std::async(std::launch::async, [&] {
        Bytes buffer(capture::kReadSizeSet1);
        return client_.Read(buffer);
    });
    ASSERT_TRUE(device_.WaitForPendingRead(1));
    device_.Stop();
    EXPECT_EQ(reader.get().status, capture::kStatusCancelled);
    EXPECT_FALSE(client_.IsOpen());
    Bytes buffer(capture::kReadSizeSet1);
    EXPECT_EQ(client_.Read(buffer).status, capture::kStatusInvalidHandle);
}

// An empty block numbered `sequence`: enough to tell the blocks apart.
Bytes Numbered(std::uint32_t sequence) {
    return {static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(sequence >> 8), 0, 0, 0, 0, 0, 0};
}

TEST_F(DeviceClientTest, ReadBlockAsksAheadAndHandsOutEveryBlockInOrder) {
    OpenClient();
    // Ten blocks ready: the three requests asked ahead take four, four and two.
    for (std::uint32_t sequence = 1; sequence <= 10; ++sequence) device_.QueueBlock(1, Numbered(sequence));
    for (std::uint32_t sequence = 1; sequence <= 10; ++sequence) {
        Bytes buffer(capture::kReadSizeSet1, 0xEE);
        const IoResult result = client_.ReadBlock(buffer);
        ASSERT_EQ(result.status, capture::kStatusSuccess);
        EXPECT_EQ(Prefix(buffer, result.bytes), Numbered(sequence));
    }
    // The replies handed out asked for more: with at most one of them unanswered the reader asks
    // again, so at least two requests wait on the set.
    EXPECT_TRUE(device_.WaitForPendingRead(1, capture::DeviceClient::kRequestsAhead - 1));
    auto next = std::async(std::launch::async, [&] {
        Bytes buffer(capture::kReadSizeSet1);
        const IoResult result = client_.ReadBlock(buffer);
        return Prefix(buffer, result.bytes);
    });
    device_.QueueBlock(1, Numbered(11));
    EXPECT_EQ(next.get(), Numbered(11));
}

TEST_F(DeviceClientTest, ReadBlockGivesTheStatusOfARequestAnsweredWithoutBlocks) {
    OpenClient();  // MultiCPU 1: set 2 is refused
    Bytes buffer(capture::kReadSizeSet2);
    const IoResult refused = client_.ReadBlock(buffer);
    EXPECT_EQ(refused.status, capture::kStatusBufferTooSmall);
    EXPECT_EQ(refused.bytes, 0u);
    // A size that selects no set is one plain read.
    Bytes odd(100);
    EXPECT_EQ(client_.ReadBlock(odd).status, capture::kStatusBufferTooSmall);
}

TEST_F(DeviceClientTest, CloseWakesAReaderWaitingForBlocks) {
    OpenClient();
    auto reader = std::async(std::launch::async, [&] {
        Bytes buffer(capture::kReadSizeSet1);
        return client_.ReadBlock(buffer);
    });
    ASSERT_TRUE(device_.WaitForPendingRead(1, capture::DeviceClient::kRequestsAhead));
    client_.Close();
    const IoResult result = reader.get();
    EXPECT_EQ(result.status, capture::kStatusCancelled);
    EXPECT_EQ(result.bytes, 0u);
    Bytes buffer(capture::kReadSizeSet1);
    EXPECT_EQ(client_.ReadBlock(buffer).status, capture::kStatusInvalidHandle);
    EXPECT_TRUE(device_.WaitUntilClosed());
}

// A device peer scripted byte by byte, to hold the client to the message layout.
class ScriptedPeer {
public:
    explicit ScriptedPeer(const std::filesystem::path& path) {
        listen_fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        ok_ = listen_fd_ >= 0 && ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              ::listen(listen_fd_, 1) == 0;
    }
    ~ScriptedPeer() {
        if (fd_ >= 0) ::close(fd_);
        if (listen_fd_ >= 0) ::close(listen_fd_);
    }
    bool ok() const { return ok_; }
    bool Accept() {
        fd_ = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return fd_ >= 0;
    }
    Bytes Receive() {
        Bytes buffer(capture::kMaxRequestSize);
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }
    void Send(const Bytes& message) { ASSERT_EQ(::send(fd_, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size())); }

private:
    int listen_fd_ = -1;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(DeviceClientWire, SpeaksTheProtocolByteForByte) {
    test_support::TempDir run_dir("vtl-capture");
    ScriptedPeer peer(capture::DeviceSocketPath(run_dir.Path()));
    ASSERT_TRUE(peer.ok());
    DeviceClient client;
    auto opened = std::async(std::launch::async, [&] { return client.Open(capture::DeviceSocketPath(run_dir.Path())); });
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(peer.Receive(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    peer.Send({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(opened.get(), capture::kStatusSuccess);

    // A write: tag 1, the frame's length, the frame; the reply says 5 bytes written.
    auto written = std::async(std::launch::async, [&] { return client.Write(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00}); });
    EXPECT_EQ(peer.Receive(),
              (Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0x00}));
    peer.Send({0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
    const IoResult write = written.get();
    EXPECT_EQ(write.status, capture::kStatusSuccess);
    EXPECT_EQ(write.bytes, 5u);

    // A read of 8192 (tag 2) answered with the empty block of sequence 1.
    Bytes buffer(capture::kReadSizeSet1, 0xEE);
    auto read = std::async(std::launch::async, [&] { return client.Read(buffer); });
    EXPECT_EQ(peer.Receive(), (Bytes{0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}));
    peer.Send({0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
               0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const IoResult result = read.get();
    EXPECT_EQ(result.status, capture::kStatusSuccess);
    ASSERT_EQ(result.bytes, 8u);
    EXPECT_EQ(Prefix(buffer, 8), capture_fixtures::EmptyBlock());
    EXPECT_EQ(buffer[8], 0xEE) << "nothing beyond the block is written";

    // The adapter request (tag 3), answered with no address.
    auto adapter = std::async(std::launch::async, [&] { return client.QueryAdapter(); });
    EXPECT_EQ(peer.Receive(), (Bytes{0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    peer.Send({0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const capture::AdapterResult offline = adapter.get();
    EXPECT_EQ(offline.status, capture::kStatusSuccess);
    EXPECT_FALSE(offline.address);

    // A reply nobody asked for breaks the open: pending calls are cancelled.
    auto pending = std::async(std::launch::async, [&] {
        Bytes b(capture::kReadSizeSet1);
        return client.Read(b);
    });
    EXPECT_EQ(peer.Receive().size(), capture::kRequestHeaderSize);
    peer.Send({0x02, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(pending.get().status, capture::kStatusCancelled);
    EXPECT_FALSE(client.IsOpen());
}

// A write reply that claims more bytes than the frame had breaks the open, as any reply that
// breaks the protocol does: the write is cancelled, never a success of more than it sent.
TEST(DeviceClientWire, AWriteReplyOfMoreBytesThanTheFrameBreaksTheOpen) {
    test_support::TempDir run_dir("vtl-capture");
    ScriptedPeer peer(capture::DeviceSocketPath(run_dir.Path()));
    ASSERT_TRUE(peer.ok());
    DeviceClient client;
    auto opened = std::async(std::launch::async, [&] { return client.Open(capture::DeviceSocketPath(run_dir.Path())); });
    ASSERT_TRUE(peer.Accept());
    peer.Receive();
    peer.Send({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(opened.get(), capture::kStatusSuccess);

    auto written = std::async(std::launch::async, [&] { return client.Write(Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00}); });
    EXPECT_EQ(peer.Receive().size(), capture::kRequestHeaderSize + 5);
    peer.Send({0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00});
    const IoResult write = written.get();
    EXPECT_EQ(write.status, capture::kStatusCancelled);
    EXPECT_EQ(write.bytes, 0u);
    EXPECT_FALSE(client.IsOpen());
}

TEST(DeviceClientWire, AsksForBlocksAheadAndTakesSeveralInOneReply) {
    test_support::TempDir run_dir("vtl-capture");
    ScriptedPeer peer(capture::DeviceSocketPath(run_dir.Path()));
    ASSERT_TRUE(peer.ok());
    DeviceClient client;
    auto opened = std::async(std::launch::async, [&] { return client.Open(capture::DeviceSocketPath(run_dir.Path())); });
    ASSERT_TRUE(peer.Accept());
    peer.Receive();
    peer.Send({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(opened.get(), capture::kStatusSuccess);

    // The first block asked for sends three read-blocks requests of set 2, sixteen blocks each.
    Bytes buffer(capture::kReadSizeSet2, 0xEE);
    auto first = std::async(std::launch::async, [&] { return client.ReadBlock(buffer); });
    for (std::uint8_t tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(peer.Receive(), (Bytes{0x05, 0x00, 0x00, 0x00, tag, 0x00, 0x00, 0x00, 0x08, 0x20, 0x00, 0x00,
                                         0x10, 0x00, 0x00, 0x00}));
    }
    // Tag 1 answered with two blocks: 4 and 5.
    peer.Send({0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
               0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    IoResult result = first.get();
    EXPECT_EQ(result.status, capture::kStatusSuccess);
    EXPECT_EQ(Prefix(buffer, result.bytes), Numbered(4));
    EXPECT_EQ(buffer[8], 0xEE) << "nothing beyond the block is written";
    // The second block is there already; taking it uses the reply up. Two requests are still
    // unanswered, so nothing is asked yet.
    result = client.ReadBlock(buffer);
    EXPECT_EQ(Prefix(buffer, result.bytes), Numbered(5));
    // Tag 2 answered with block 6: with one request left unanswered, taking it asks for two
    // more together (tags 4 and 5).
    peer.Send({0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,
               0x08, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    result = client.ReadBlock(buffer);
    EXPECT_EQ(Prefix(buffer, result.bytes), Numbered(6));
    for (std::uint8_t tag = 4; tag <= 5; ++tag) {
        EXPECT_EQ(peer.Receive(), (Bytes{0x05, 0x00, 0x00, 0x00, tag, 0x00, 0x00, 0x00, 0x08, 0x20, 0x00, 0x00,
                                         0x10, 0x00, 0x00, 0x00}));
    }
    client.Close();
}

}  // namespace
