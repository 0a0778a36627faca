// The capture device served on its socket: the device client's open, reads, writes and adapter
// requests reach the driver's side and its replies come back to the thread that asked; the
// socket's rights, its replacement when stale and its removal at the stop.
#include "platform/capture/device_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "include/capture/device_client.h"
#include "tests/support/machine_root.h"

namespace {

using ::capture::DeviceClient;
using ::capture::DeviceStatus;
using capture_bytes = std::vector<std::uint8_t>;

// The driver's side, scripted: one open at a time; reads kept until the test answers them; writes
// answered at once.
class ScriptedRequests final : public platform::capture::DeviceRequests {
public:
    DeviceStatus Create() override {
        std::lock_guard guard(lock_);
        if (open_) return ::capture::kStatusDeviceBusy;
        open_ = true;
        ++opens_;
        return ::capture::kStatusSuccess;
    }
    void Cleanup() override {
        std::vector<platform::capture::ReadReply> reads;
        {
            std::lock_guard guard(lock_);
            for (auto& [length, reply] : reads_) reads.push_back(std::move(reply));
            reads_.clear();
            ++cleanups_;
        }
        for (auto& reply : reads) reply(::capture::kStatusSuccess, {});
    }
    void Close() override {
        std::lock_guard guard(lock_);
        open_ = false;
        ++closes_;
        changed_.notify_all();
    }
    void Read(std::uint32_t length, platform::capture::ReadReply reply) override {
        std::lock_guard guard(lock_);
        reads_.emplace(length, std::move(reply));
        changed_.notify_all();
    }
    void Write(std::span<const std::uint8_t> frame, platform::capture::WriteReply reply) override {
        {
            std::lock_guard guard(lock_);
            written_.emplace_back(frame.begin(), frame.end());
        }
        if (frame.size() >= 640) {
            reply(::capture::kStatusUnsuccessful, 0);
        } else {
            reply(::capture::kStatusSuccess, static_cast<std::uint32_t>(frame.size()));
        }
    }
    std::optional<::capture::HardwareAddress> AdapterAddress() override { return address_; }

    void set_address(std::optional<::capture::HardwareAddress> address) { address_ = address; }
    bool WaitForRead(std::uint32_t length) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return reads_.count(length) != 0; });
    }
    bool WaitForClose() {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return closes_ > 0; });
    }
    void Answer(std::uint32_t length, const capture_bytes& block) {
        platform::capture::ReadReply reply;
        {
            std::lock_guard guard(lock_);
            auto found = reads_.find(length);
            reply = std::move(found->second);
            reads_.erase(found);
        }
        reply(::capture::kStatusSuccess, block);
    }
    std::vector<capture_bytes> Written() {
        std::lock_guard guard(lock_);
        return written_;
    }
    int cleanups() {
        std::lock_guard guard(lock_);
        return cleanups_;
    }
    int opens() {
        std::lock_guard guard(lock_);
        return opens_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    int opens_ = 0;
    int cleanups_ = 0;
    int closes_ = 0;
    std::multimap<std::uint32_t, platform::capture::ReadReply> reads_;
    std::vector<capture_bytes> written_;
    std::optional<::capture::HardwareAddress> address_;
};

class DeviceServerTest : public test_support::MachineRootTest {
protected:
    void Serve() {
        ASSERT_EQ(server_.Create(path_), 0);
        server_.Serve(requests_);
    }

    std::string path_ = ::capture::DeviceSocketPath().string();
    ScriptedRequests requests_;
    platform::capture::DeviceServer server_;
};

TEST_F(DeviceServerTest, requests_travel_to_the_driver_and_replies_to_the_caller) {
    Serve();
    DeviceClient client;
    ASSERT_EQ(client.Open(path_), ::capture::kStatusSuccess);

    // Reads pending on both sets, answered out of order from another thread.
    std::array<std::uint8_t, 8192> set1{};
    std::array<std::uint8_t, 8200> set2{};
    auto first = std::async(std::launch::async, [&] { return client.Read(set1); });
    auto second = std::async(std::launch::async, [&] { return client.Read(set2); });
    ASSERT_TRUE(requests_.WaitForRead(8192));
    ASSERT_TRUE(requests_.WaitForRead(8200));
    const capture_bytes block2{2, 0, 0, 0, 0, 0, 0, 0};
    const capture_bytes block1{7, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0};
    std::thread([&] { requests_.Answer(8200, block2); }).join();
    std::thread([&] { requests_.Answer(8192, block1); }).join();
    const ::capture::IoResult read1 = first.get();
    const ::capture::IoResult read2 = second.get();
    EXPECT_EQ(read1.status, ::capture::kStatusSuccess);
    ASSERT_EQ(read1.bytes, block1.size());
    EXPECT_TRUE(std::equal(block1.begin(), block1.end(), set1.begin()));
    ASSERT_EQ(read2.bytes, block2.size());
    EXPECT_TRUE(std::equal(block2.begin(), block2.end(), set2.begin()));

    const capture_bytes frame(639, 0x5A);
    const ::capture::IoResult written = client.Write(frame);
    EXPECT_EQ(written.status, ::capture::kStatusSuccess);
    EXPECT_EQ(written.bytes, 639u);
    EXPECT_EQ(client.Write(capture_bytes(640, 1)).status, ::capture::kStatusUnsuccessful);
    EXPECT_EQ(requests_.Written().front(), frame);

    EXPECT_EQ(client.QueryAdapter().status, ::capture::kStatusSuccess);
    EXPECT_FALSE(client.QueryAdapter().address.has_value());
    requests_.set_address(::capture::HardwareAddress{0x02, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(client.QueryAdapter().address, (::capture::HardwareAddress{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));

    client.Close();
    ASSERT_TRUE(requests_.WaitForClose());
    EXPECT_EQ(requests_.cleanups(), 1);
}

TEST_F(DeviceServerTest, a_second_open_is_refused_while_the_first_holds_the_device) {
    Serve();
    DeviceClient first;
    DeviceClient second;
    ASSERT_EQ(first.Open(path_), ::capture::kStatusSuccess);
    EXPECT_EQ(second.Open(path_), ::capture::kStatusDeviceBusy);
    first.Close();
    ASSERT_TRUE(requests_.WaitForClose());
    EXPECT_EQ(second.Open(path_), ::capture::kStatusSuccess);
}

TEST_F(DeviceServerTest, stop_completes_the_pending_read_and_the_client_sees_the_end) {
    Serve();
    DeviceClient client;
    ASSERT_EQ(client.Open(path_), ::capture::kStatusSuccess);
    std::array<std::uint8_t, 8192> buffer{};
    auto pending = std::async(std::launch::async, [&] { return client.Read(buffer); });
    ASSERT_TRUE(requests_.WaitForRead(8192));
    server_.Stop();
    const ::capture::IoResult ended = pending.get();
    EXPECT_EQ(ended.bytes, 0u);
    // Nothing answers any more.
    EXPECT_NE(client.Read(buffer).status, ::capture::kStatusSuccess);
    EXPECT_EQ(::access(path_.c_str(), F_OK), -1);
    DeviceClient late;
    EXPECT_EQ(late.Open(path_), ::capture::kStatusObjectNameNotFound);
}

TEST_F(DeviceServerTest, socket_is_for_its_owner_and_the_machine_roots_group_only) {
    Serve();
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0660u);
    EXPECT_EQ(status.st_gid, platform::capture::DeviceServer::MachineRootGroup().value());
}

TEST_F(DeviceServerTest, stale_socket_is_replaced_a_live_one_or_another_file_kept) {
    // A socket left behind by a server that is gone, as after a crash.
    {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    Serve();
    DeviceClient client;
    EXPECT_EQ(client.Open(path_), ::capture::kStatusSuccess);

    platform::capture::DeviceServer another;
    EXPECT_EQ(another.Create(path_), EADDRINUSE);
    client.Close();
    server_.Stop();

    test_support::TempDir dir;
    const std::string file = dir.WriteFile("OrbisalVR01", "keep me");
    platform::capture::DeviceServer over_file;
    EXPECT_EQ(over_file.Create(file), EEXIST);
    EXPECT_EQ(test_support::ReadFile(file), "keep me");
}

TEST_F(DeviceServerTest, a_request_that_breaks_the_protocol_ends_its_connection) {
    Serve();
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // A read before any open.
    const auto header = ::capture::EncodeRequestHeader({::capture::RequestKind::kRead, 5, 8192});
    ASSERT_EQ(::send(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    std::uint8_t reply[64];
    EXPECT_EQ(::recv(fd, reply, sizeof(reply), 0), 0);  // the end, no reply
    ::close(fd);
    // The device is still there for a well-behaved client.
    DeviceClient client;
    EXPECT_EQ(client.Open(path_), ::capture::kStatusSuccess);
}

// The device sends raw frames for whoever holds it: besides the socket file's mode, a peer that is
// neither root nor the machine root's owner is closed before a request of it is read. The file
// is opened to everyone here so that only the peer check stands in the way.
TEST_F(DeviceServerTest, a_peer_of_another_user_is_closed_before_a_request_is_read) {
    if (::geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
    constexpr uid_t kOther = 65534;  // nobody
    struct stat root_status {};
    ASSERT_EQ(::stat(machine_root_.Root().c_str(), &root_status), 0);
    ASSERT_NE(root_status.st_uid, kOther);
    EXPECT_TRUE(platform::capture::DevicePeerAdmitted(0));
    EXPECT_TRUE(platform::capture::DevicePeerAdmitted(root_status.st_uid));
    EXPECT_FALSE(platform::capture::DevicePeerAdmitted(kOther));

    Serve();
    ASSERT_EQ(::chmod(machine_root_.Root().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(machine_root_.RunDir().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    const auto open = ::capture::EncodeRequestHeader({::capture::RequestKind::kOpen, 1, 0});

    // The child's exit: 0 closed without a reply, 1 a reply came, 2 it could not connect, 3 it
    // could not become the other user.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
            ::setresuid(kOther, kOther, kOther) != 0) {
            ::_exit(3);
        }
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(2);
        ::send(fd, open.data(), open.size(), MSG_NOSIGNAL);
        std::uint8_t reply[64];
        const ssize_t got = ::recv(fd, reply, sizeof(reply), 0);
        ::_exit(got > 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system does not let root become uid 65534";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the other user was answered; 2: it could not connect";
    EXPECT_EQ(requests_.opens(), 0) << "the driver never heard of it";

    // The owner is still served.
    DeviceClient client;
    EXPECT_EQ(client.Open(path_), ::capture::kStatusSuccess);
}

// A read-blocks request reaches the driver asking for no more blocks than the connection's send
// buffer holds, and a reader asking for fewer keeps its own count.
TEST(DeviceMessage, read_blocks_ask_for_at_most_what_the_connection_holds) {
    struct Recording final : platform::capture::DeviceRequests {
        DeviceStatus Create() override { return ::capture::kStatusSuccess; }
        void Cleanup() override {}
        void Close() override {}
        void Read(std::uint32_t, platform::capture::ReadReply) override {}
        void ReadBlocks(std::uint32_t, std::uint32_t most, platform::capture::BlocksReply) override { asked.push_back(most); }
        void Write(std::span<const std::uint8_t>, platform::capture::WriteReply) override {}
        std::optional<::capture::HardwareAddress> AdapterAddress() override { return std::nullopt; }
        std::vector<std::uint32_t> asked;
    } requests;
    const platform::capture::ReplySender ignore = [](const ::capture::ReplyHeader&, std::span<const std::uint8_t>) {};
    bool opened = false;
    const auto open = ::capture::EncodeRequestHeader({::capture::RequestKind::kOpen, 1, 0});
    ASSERT_TRUE(platform::capture::HandleDeviceMessage(requests, opened, open, ignore, 3));
    for (const std::uint32_t most : {16u, 3u, 2u}) {
        const auto request = ::capture::EncodeReadBlocksRequest(2, 8192, most);
        ASSERT_TRUE(platform::capture::HandleDeviceMessage(requests, opened, request, ignore, 3));
    }
    EXPECT_EQ(requests.asked, (std::vector<std::uint32_t>{3, 3, 2}));
}

}  // namespace
