// The remote-call layer over real Unix sockets under a test machine root's run/: binding by
// interface and version, the caller's uid check, a server that does not listen, the limit of
// calls at once, faults, the endpoint's socket file (stale or held), and the stop.

#include "platform/rpc/rpc_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rpc/rpc_client.h"
#include "platform/rpc/rpc_wire.h"
#include "tests/support/machine_root.h"

namespace {

namespace rpc = platform::rpc;
using Bytes = std::vector<std::uint8_t>;

constexpr rpc::InterfaceId kEcho{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1, 2};
constexpr char kEndpoint[] = "testlpc";

// Operation 1 echoes its bytes reversed; others are out of range.
rpc::Status Echo(std::uint16_t opnum, std::span<const std::uint8_t> in, Bytes* out) {
    if (opnum != 1) return rpc::kProcedureOutOfRange;
    out->assign(in.rbegin(), in.rend());
    return rpc::kOk;
}

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class RpcServerTest : public test_support::MachineRootTest {
protected:
    void StartServer(rpc::Dispatcher dispatch = Echo, int max_calls = 10) {
        ASSERT_EQ(server_.UseEndpoint(kEndpoint), rpc::kOk);
        ASSERT_EQ(server_.RegisterInterface(kEcho, std::move(dispatch)), rpc::kOk);
        ASSERT_EQ(server_.Listen(max_calls), rpc::kOk);
        waiter_ = std::thread([this] { wait_status_ = server_.WaitListen(); });
    }

    void StopServer() {
        if (!waiter_.joinable()) return;
        EXPECT_EQ(server_.StopListening(), rpc::kOk);
        EXPECT_EQ(server_.UnregisterAll(), rpc::kOk);
        waiter_.join();
        EXPECT_EQ(wait_status_, rpc::kOk);
    }

    void TearDown() override { StopServer(); }

    rpc::Server server_;
    std::thread waiter_;
    rpc::Status wait_status_ = 1;
};

TEST_F(RpcServerTest, a_bound_client_calls_and_gets_the_answer_and_faults) {
    StartServer();
    rpc::Binding binding;
    ASSERT_EQ(binding.Bind(kEndpoint, kEcho), rpc::kOk);
    Bytes out;
    EXPECT_EQ(binding.Call(1, Bytes{1, 2, 3}, &out), rpc::kOk);
    EXPECT_EQ(out, (Bytes{3, 2, 1}));
    EXPECT_EQ(binding.Call(9, Bytes{1}, &out), rpc::kProcedureOutOfRange);
    // The connection carries further calls after a fault.
    EXPECT_EQ(binding.Call(1, Bytes{}, &out), rpc::kOk);
    EXPECT_TRUE(out.empty());
    // A client of an older minor version is served.
    rpc::InterfaceId older = kEcho;
    older.minor = 0;
    rpc::Binding second;
    EXPECT_EQ(second.Bind(kEndpoint, older), rpc::kOk);
}

TEST_F(RpcServerTest, a_bind_to_another_interface_or_version_is_refused) {
    StartServer();
    struct Case {
        const char* what;
        rpc::InterfaceId id;
    };
    rpc::InterfaceId other_uuid = kEcho, newer_minor = kEcho, other_major = kEcho;
    other_uuid.uuid[15] = 0;
    newer_minor.minor = 3;
    other_major.major = 2;
    for (const Case& c : {Case{"uuid", other_uuid}, Case{"minor", newer_minor},
                          Case{"major", other_major}}) {
        rpc::Binding binding;
        EXPECT_EQ(binding.Bind(kEndpoint, c.id), rpc::kUnknownInterface) << c.what;
        EXPECT_FALSE(binding.IsBound());
    }
}

TEST_F(RpcServerTest, a_caller_whose_uid_is_not_admitted_is_refused_at_bind) {
    std::atomic<uid_t> asked{12345};
    server_.SetAdmit([&](uid_t uid) {
        asked = uid;
        return false;
    });
    StartServer();
    rpc::Binding binding;
    EXPECT_EQ(binding.Bind(kEndpoint, kEcho), rpc::kAccessDenied);
    EXPECT_EQ(asked.load(), geteuid());
    EXPECT_TRUE(rpc::AdmitOwnUidAndRoot(geteuid()));
    EXPECT_TRUE(rpc::AdmitOwnUidAndRoot(0));
}

TEST_F(RpcServerTest, without_a_listening_server_the_client_reports_it_absent) {
    rpc::Binding binding;
    EXPECT_EQ(binding.Bind(kEndpoint, kEcho), rpc::kServerUnavailable);
    StartServer();
    ASSERT_EQ(binding.Bind(kEndpoint, kEcho), rpc::kOk);
    StopServer();
    // The bound connection ended with the stop; the endpoint is gone.
    Bytes out;
    EXPECT_EQ(binding.Call(1, Bytes{1}, &out), rpc::kCallFailed);
    rpc::Binding later;
    EXPECT_EQ(later.Bind(kEndpoint, kEcho), rpc::kServerUnavailable);
    EXPECT_NE(access((machine_root_.RunDir() + "/" + kEndpoint).c_str(), F_OK), 0);
}

TEST_F(RpcServerTest, a_stale_socket_file_is_replaced_and_a_served_one_is_not_taken) {
    // A socket file whose server is gone, as a crashed engine leaves it.
    const std::string path = machine_root_.RunDir() + "/" + kEndpoint;
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    StartServer();
    rpc::Server second;
    EXPECT_EQ(second.UseEndpoint(kEndpoint), rpc::kDuplicateEndpoint);
    rpc::Binding binding;
    EXPECT_EQ(binding.Bind(kEndpoint, kEcho), rpc::kOk);
}

TEST_F(RpcServerTest, the_set_up_steps_fail_in_order) {
    rpc::Server server;
    EXPECT_EQ(server.Listen(10), rpc::kNoEndpoint);
    EXPECT_EQ(server.UseEndpoint("../x"), rpc::kInvalidEndpoint);
    EXPECT_EQ(server.UseEndpoint(""), rpc::kInvalidEndpoint);
    ASSERT_EQ(server.UseEndpoint(kEndpoint), rpc::kOk);
    EXPECT_EQ(server.Listen(10), rpc::kNoInterfaces);
    ASSERT_EQ(server.RegisterInterface(kEcho, Echo), rpc::kOk);
    EXPECT_EQ(server.RegisterInterface(kEcho, Echo), rpc::kAlreadyRegistered);
    EXPECT_EQ(server.WaitListen(), rpc::kNotListening);
    EXPECT_EQ(server.StopListening(), rpc::kNotListening);
}

TEST_F(RpcServerTest, an_eleventh_concurrent_call_waits_until_one_of_ten_ends) {
    std::mutex lock;
    std::condition_variable changed;
    int inside = 0, most_inside = 0, released = 0, entered = 0;
    StartServer([&](std::uint16_t, std::span<const std::uint8_t>, Bytes* out) {
        std::unique_lock<std::mutex> hold(lock);
        ++entered;
        most_inside = std::max(most_inside, ++inside);
        changed.notify_all();
        changed.wait(hold, [&] { return released > 0; });
        --released;
        --inside;
        out->push_back(1);
        return rpc::kOk;
    });
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 11; ++i) {
        clients.emplace_back([&] {
            rpc::Binding binding;
            Bytes out;
            if (binding.Bind(kEndpoint, kEcho) == rpc::kOk &&
                binding.Call(1, Bytes{0}, &out) == rpc::kOk) {
                ++answered;
            }
        });
    }
    auto count = [&](int& value) {
        std::lock_guard<std::mutex> hold(lock);
        return value;
    };
    ASSERT_TRUE(WaitUntil([&] { return count(entered) == 10; }));
    // The eleventh has bound and sent its call: it stays out while ten are inside.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(count(entered), 10);
    {
        std::lock_guard<std::mutex> hold(lock);
        released = 1;
        changed.notify_all();
    }
    ASSERT_TRUE(WaitUntil([&] { return count(entered) == 11; }));
    {
        std::lock_guard<std::mutex> hold(lock);
        released = 10;
        changed.notify_all();
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(answered.load(), 11);
    EXPECT_EQ(most_inside, 10);
}

TEST_F(RpcServerTest, frames_that_break_the_protocol_end_the_connection) {
    StartServer();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes bind = rpc::EncodeFrame(rpc::FrameKind::kBind, rpc::EncodeBind(kEcho));
    const Case cases[] = {
        {"request before bind", rpc::EncodeFrame(rpc::FrameKind::kRequest, Bytes{1, 0, 0, 0})},
        {"short bind", rpc::EncodeFrame(rpc::FrameKind::kBind, Bytes(19, 0))},
        {"unknown kind", Bytes{9, 0, 0, 0, 0, 0, 0, 0}},
        {"body above the bound", Bytes{1, 0, 0, 0, 0x01, 0x00, 0x04, 0x00}},
    };
    for (const Case& c : cases) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (machine_root_.RunDir() + "/" + kEndpoint).c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(rpc::WriteFull(fd, c.bytes.data(), c.bytes.size(), 5000));
        std::uint8_t byte;
        EXPECT_FALSE(rpc::ReadFull(fd, &byte, 1, 20000)) << c.what;  // closed, no answer
        close(fd);
    }
    // A bind acknowledged byte for byte: kind 2, flags 0, length 4, status 0.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (machine_root_.RunDir() + "/" + kEndpoint).c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(rpc::WriteFull(fd, bind.data(), bind.size(), 5000));
    std::uint8_t ack[12];
    ASSERT_TRUE(rpc::ReadFull(fd, ack, sizeof ack, 20000));
    EXPECT_EQ(Bytes(ack, ack + 12), (Bytes{2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    close(fd);
}

}  // namespace
