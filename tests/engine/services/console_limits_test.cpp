// Connections that cannot hold the console server: peers that send nothing, or half a frame, or
// empty follow-on frames, lose their connection once a request frame is not whole in time (a
// short test setting stands for the 30 seconds); one address holds at most four connections; a
// report request that announces more node ids than there can be nodes is refused at once. Each
// refusal is logged once per address. Peers of other machines are in a network namespace the
// test makes.

#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/console_limits.h"
#include "tests/engine/services/console_login_fixture.h"

namespace engine_test {
namespace {

using engine::ConsoleConnection;

constexpr std::uint32_t kShortFrameTimeMs = 300;
// The 17 fields before NodeCount.
constexpr char kLimitsReportFields[] = "32817 -3600:0:60 4 d0000 1 0 0 2:3:5 -1 0 0 10 0";

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Whether the server closed the connection (its end of stream, or a reset) within `wait_ms`.
bool ClosedWithin(Client& client, int wait_ms) {
    pollfd ready{client.socket.Number(), POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) return false;
    std::uint8_t byte = 0;
    std::size_t received = 0;
    const int error = client.socket.Receive(std::span(&byte, 1), 0, &received);
    return error != 0 || received == 0;
}

class ConsoleLimitsTest : public ConsoleServerTest {
protected:
    void SetUp() override {
        ConsoleServerTest::SetUp();
        engine::ConsoleRequestSeam().GetRules = [](ConsoleConnection& c, std::span<std::uint8_t>) {
            return engine::SendFrame(c, "read", true) ? 0 : 4;
        };
        engine::ConsoleRequestSeam().RunReport = [this](ConsoleConnection& c, console::ReportParams&,
                                                        std::uint32_t) {
            ++runs_;
            return engine::SendFrame(c, "report", true) ? 0 : 4;
        };
    }
    void TearDown() override {
        ConsoleServerTest::TearDown();
        engine::SetRequestFrameTimeMs(0);
    }

    std::atomic<int> runs_{0};
};

TEST_F(ConsoleLimitsTest, TenIdleConnectionsAreClosedInTimeAndAConsoleIsThenServed) {
    SetMaxCalls(10);
    engine::SetRequestFrameTimeMs(kShortFrameTimeMs);
    ASSERT_TRUE(StartServer());
    std::vector<std::unique_ptr<Client>> idle;
    const Bytes request = Request(1, kGetRulesCode, Bytes(40, 'x'));
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<Client>(port_));
        // Some send nothing, some half a header, some a header whose frame never completes.
        if (i % 3 == 1) idle.back()->Send(Bytes(request.begin(), request.begin() + 9));
        if (i % 3 == 2) idle.back()->Send(Bytes(request.begin(), request.begin() + 30));
    }
    ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 10; }));
    {
        Client busy(port_);
        EXPECT_EQ(busy.ReadToEnd(), ErrorReply(0, "6")) << "every slot held";
    }

    // Each is closed without a reply, and its slot is free again at once, the client's own end
    // still open.
    for (auto& client : idle) EXPECT_TRUE(client->ReadToEnd().empty());
    ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }, 10000));
    Client console(port_);
    console.Send(Request(5, kGetRulesCode));
    EXPECT_EQ(console.ReadToEnd(), DataReply(5, Text("read", false)));
    console.SendDone();

    // One line for the one address, however many connections it lost within the minute.
    EXPECT_EQ(Occurrences(Log(), "Console connection from 127.0.0.1 closed: no whole request within "), 1u)
        << Log();
}

TEST_F(ConsoleLimitsTest, EmptyFollowOnFramesOfANodeListDoNotHoldTheConnection) {
    engine::SetRequestFrameTimeMs(kShortFrameTimeMs);
    ASSERT_TRUE(StartServer());
    Client client(port_);
    client.Send(Request(1, 1, Text(std::string(kLimitsReportFields) + " 2 7")));
    // The peer keeps sending frames that bring no id, each well within the time a frame has.
    bool closed = false;
    for (int frame = 0; frame < 100 && !closed; ++frame) {
        closed = !client.TrySend(Request(static_cast<std::uint16_t>(2 + frame), 1, Text("  "))) ||
                 ClosedWithin(client, static_cast<int>(kShortFrameTimeMs / 3));
    }
    EXPECT_TRUE(closed) << "ten seconds of empty frames held the connection";
    EXPECT_EQ(runs_, 0);

    // A frame that brings an id gives the next one its own time: ids sent together all arrive.
    Client whole(port_);
    whole.Send(Request(1, 1, Text(std::string(kLimitsReportFields) + " 3 7")) + Request(2, 1, Text("  ")) +
               Request(3, 1, Text(" 8")) + Request(4, 1, Text(" 9")));
    EXPECT_EQ(whole.ReadToEnd(), Reply(5, Text("report", false)) + Reply(6, {}));
    EXPECT_EQ(runs_, 1);
}

TEST_F(ConsoleLimitsTest, ANodeCountAboveTheGroupIdsThereCanBeIsRefusedAtOnce) {
    ASSERT_TRUE(StartServer());
    // With the 30 seconds in force, a request that waited for its ids would not be answered
    // within the client's wait.
    for (const char* count : {"65537", "4294967295"}) {
        Client client(port_);
        client.Send(Request(1, 1, Text(std::string(kLimitsReportFields) + " " + count)));
        EXPECT_EQ(client.ReadToEnd(), ErrorReply(2, "1")) << count;
        client.SendDone();
    }
    // 65,536 ids may come: the server waits for them, and a peer that stops sending loses the
    // connection.
    Client most(port_);
    most.Send(Request(1, 1, Text(std::string(kLimitsReportFields) + " 65536 7")));
    most.socket.Shutdown(platform::net::ShutdownHow::kSend);
    EXPECT_EQ(most.ReadToEnd(), ErrorReply(2, "10"));
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(Occurrences(Log(), "Console request from 127.0.0.1 refused: 65537 node ids announced"), 1u)
        << Log();
    EXPECT_EQ(Occurrences(Log(), "node ids announced"), 1u) << "once per address and minute";
}

TEST(ConsoleLimitLog, OncePerAddressAndKindAMinute) {
    constexpr std::int64_t kSecond = platform::runtime::kTicksPerSecond;
    engine::ConsoleLimitLog log;
    using engine::ConsoleLimit;
    const std::uint32_t a = 0x0A4F0001;
    const std::uint32_t b = 0x0A4F0002;
    EXPECT_TRUE(log.ShouldLog(ConsoleLimit::kNoRequest, a, 0));
    EXPECT_FALSE(log.ShouldLog(ConsoleLimit::kNoRequest, a, 59 * kSecond));
    EXPECT_TRUE(log.ShouldLog(ConsoleLimit::kAddressSlots, a, 59 * kSecond)) << "another kind";
    EXPECT_TRUE(log.ShouldLog(ConsoleLimit::kNoRequest, b, 59 * kSecond)) << "another address";
    EXPECT_TRUE(log.ShouldLog(ConsoleLimit::kNoRequest, a, 60 * kSecond)) << "a minute later";
    EXPECT_FALSE(log.ShouldLog(ConsoleLimit::kNoRequest, a, 61 * kSecond));
}

using AddressSlotsTest = ConsoleLoginTest;

TEST_F(AddressSlotsTest, FiveIdleConnectionsFromOneAddressLeaveSlotsForAnother) {
    const bool ran = InPeerNamespace(2, [&] {
        const std::uint32_t a = PeerAddress(1);
        const std::uint32_t b = PeerAddress(2);
        std::vector<std::unique_ptr<Client>> held;
        for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Client>(port_, a, a));
        ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 4; }));
        Client fifth(port_, a, a);
        EXPECT_EQ(fifth.ReadToEnd(), ErrorReply(0, "6"));
        Client sixth(port_, a, a);
        EXPECT_EQ(sixth.ReadToEnd(), ErrorReply(0, "6"));
        EXPECT_EQ(engine::ConsoleConnectionCount(), 4);

        // Another address is served while the first holds its four.
        EXPECT_EQ(ExchangeFrom(b, b, Request(1, kLoginCode, LoginData("secret"))),
                  DataReply(1, U32Le(kAdministratorGroup)));
        EXPECT_EQ(ExchangeFrom(b, b, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));

        // Its slots come back as its connections end.
        held.pop_back();
        ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 3; }));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("secret"))),
                  DataReply(1, U32Le(kAdministratorGroup)));
    });
    if (!ran) GTEST_SKIP() << skip_;
    EXPECT_EQ(Occurrences(Log(), "Console connection from 10.79.0.1 refused: that address holds 4 connections"),
              1u)
        << Log();
    EXPECT_EQ(Occurrences(Log(), "refused: that address holds"), 1u) << Log();
}

}  // namespace
}  // namespace engine_test
