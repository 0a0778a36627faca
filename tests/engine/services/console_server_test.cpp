// The console protocol server over loopback, byte for byte against frames written from the
// header table: reply numbering, error replies, the busy answer, acknowledged continuation
// frames, the reading of QueryReport and the schedule requests, the orderly close with the
// socket-status listing, and the stop.

#include <arpa/inet.h>
#include <sched.h>
#include <sys/socket.h>

#include <string>

#include "include/console/schedule_entry.h"
#include "platform/runtime/live_threads.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/support/run_command.h"

namespace engine_test {
namespace {

using engine::ConsoleConnection;

constexpr std::uint16_t kGetRules = 2;
constexpr std::uint16_t kAddRule = 3;

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + count)));
}

TEST_F(ConsoleServerTest, RepliesAreNumberedFromTheRequestAndEndWithTheEmptyFrame) {
    engine::ConsoleRequestSeam().GetRules = [](ConsoleConnection& c, std::span<std::uint8_t>) {
        engine::SendFrame(c, "one", false);
        engine::SendFrame(c, std::string_view("two\0", 4), true);
        return 0;
    };
    ASSERT_TRUE(StartServer());
    for (const std::uint16_t sequence : {std::uint16_t{0x0102}, std::uint16_t{0xFFFE}}) {
        Client client(port_);
        client.Send(Request(sequence, kGetRules));
        const auto s = [&](int plus) { return static_cast<std::uint16_t>(sequence + plus); };
        EXPECT_EQ(client.ReadToEnd(),
                  Reply(s(1), Text("one", false)) + Reply(s(2), Text("two")) + Reply(s(3), {}))
            << sequence;
        client.SendDone();
    }
}

TEST_F(ConsoleServerTest, AReplyLongerThanOneFrameGoesOutInSeveral) {
    Bytes reply(3000);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>('a' + i % 26);
    std::atomic<bool> oversized_refused{false};
    engine::ConsoleRequestSeam().GetRules = [&](ConsoleConnection& c, std::span<std::uint8_t>) {
        oversized_refused = !engine::SendFrame(c, Bytes(2031, 'x'), false);
        for (std::size_t at = 0; at < reply.size(); at += 2026) {
            const Bytes part = Slice(reply, at, 2026);
            if (!engine::SendFrame(c, part, at + 2026 >= reply.size())) return 4;
        }
        return 0;
    };
    ASSERT_TRUE(StartServer());
    Client client(port_);
    client.Send(Request(10, kGetRules));
    EXPECT_EQ(client.ReadToEnd(),
              Reply(11, Slice(reply, 0, 2026)) + Reply(12, Slice(reply, 2026, 2026)) + Reply(13, {}));
    EXPECT_TRUE(oversized_refused);
}

TEST_F(ConsoleServerTest, ErrorRepliesAndSilentCloses) {
    struct Case {
        const char* what;
        Bytes request;
        Bytes reply;
    };
    Bytes bad_product = Request(5, kGetRules);
    bad_product[9] = 'X';
    const Case cases[] = {
        {"code 0", Request(5, 0), ErrorReply(6, "3")},
        {"code 25", Request(5, 25), ErrorReply(6, "3")},
        {"bad product behind a correct magic: no frame read, Sequence 0", bad_product,
         ErrorReply(0, "1")},
        {"Length 1", FrameBytes(5, 8, {0}, 1), ErrorReply(6, "1")},
        {"Length 0", FrameBytes(5, 8, {}, 0), ErrorReply(6, "1")},
        {"a reply frame", FrameBytes(5, 9, {0, 2}, 2), {}},
        {"a frame that cannot fit", FrameBytes(5, 8, {0, 2}, 2031), {}},
        {"half a frame, then the peer closes", Slice(Request(5, kGetRules), 0, 15), {}},
        {"nothing at all", {}, {}},
    };
    ASSERT_TRUE(StartServer());
    for (const Case& c : cases) {
        Client client(port_);
        client.Send(c.request);
        if (c.reply.empty()) client.socket.Shutdown(platform::net::ShutdownHow::kSend);
        EXPECT_EQ(client.ReadToEnd(), c.reply) << c.what;
    }
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
}

TEST_F(ConsoleServerTest, DefaultsServeTheRequestsAndLoginButNoReportAndRefuseChangesWithoutASession) {
    ASSERT_TRUE(StartServer());
    {
        // The engine's own handler: an empty rule table.
        Client client(port_);
        client.Send(Request(1, kGetRules));
        EXPECT_EQ(client.ReadToEnd(), Reply(2, Text("0:", false)) + Reply(3, {}));
    }
    struct Case {
        std::uint16_t code;
        Bytes data;
        const char* error;
    };
    const Case cases[] = {
        {6, Bytes(19, 0), "1"},          // Login: served, and 20 bytes long
        {23, Bytes(12, 0), "15"},        // SetBandwidth: no write session
    };
    for (const Case& c : cases) {
        Client client(port_);
        client.Send(Request(1, c.code, c.data));
        EXPECT_EQ(client.ReadToEnd(), ErrorReply(2, c.error)) << c.code;
    }
    // A QueryReport runs its report: without statistics its traffic rows are empty lists after
    // the echo, and the writer closes the reply.
    Client client(port_);
    client.Send(Request(1, 1, Text("1 0:0:0 0 0 1 0 0 1:0:0 -1 0 0 10 0 0")));
    const Bytes reply = client.ReadToEnd();
    const Bytes rows = Reply(3, Text("Sites=0\n", false)) +
                       Reply(4, Text("TrafficTypes=0\n", false)) +
                       Reply(5, Text("Rows:0\n", false)) + Reply(6, {});
    ASSERT_GT(reply.size(), rows.size());
    EXPECT_EQ(Bytes(reply.end() - static_cast<std::ptrdiff_t>(rows.size()), reply.end()), rows);
}

TEST_F(ConsoleServerTest, TheEleventhConnectionIsBusyAndTheTenComplete) {
    SetMaxCalls(10);
    Gate gate;
    std::atomic<int> entered{0};
    engine::ConsoleRequestSeam().GetRules = [&](ConsoleConnection& c, std::span<std::uint8_t>) {
        ++entered;
        gate.Pass();
        return engine::SendFrame(c, "ok", true) ? 0 : 4;
    };
    ASSERT_TRUE(StartServer());
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 10; ++i) {
        held.push_back(std::make_unique<Client>(port_));
        held.back()->Send(Request(static_cast<std::uint16_t>(100 + i), kGetRules));
    }
    ASSERT_TRUE(WaitFor([&] { return entered == 10; }));
    EXPECT_EQ(engine::ConsoleConnectionCount(), 10);

    Client eleventh(port_);
    eleventh.Send(Request(7, kGetRules));
    EXPECT_EQ(eleventh.ReadToEnd(), ErrorReply(0, "6"));
    EXPECT_EQ(engine::ConsoleConnectionCount(), 10);

    gate.Open();
    for (int i = 0; i < 10; ++i) {
        const auto s = static_cast<std::uint16_t>(101 + i);
        EXPECT_EQ(held[static_cast<std::size_t>(i)]->ReadToEnd(),
                  Reply(s, Text("ok", false)) + Reply(static_cast<std::uint16_t>(s + 1), {}));
        held[static_cast<std::size_t>(i)]->SendDone();
    }
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
    EXPECT_EQ(entered, 10);
}

class ContinuationTest : public ConsoleServerTest {
protected:
    void SetUp() override {
        ConsoleServerTest::SetUp();
        engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
        calls.ClaimChange = [](ConsoleConnection&, std::uint16_t) { return 0; };
        // AddRule as a test handler: one acknowledged frame of its own code, echoed back.
        calls.AddRule = [](ConsoleConnection& c, std::span<std::uint8_t>) {
            std::array<std::uint8_t, console::kMaxFrameSize> buffer;
            std::span<std::uint8_t> data;
            if (const int error = engine::ReadContinuationFrame(c, buffer, kAddRule, &data, true)) {
                return error;
            }
            return engine::SendFrame(c, data, true) ? 0 : 4;
        };
        ASSERT_TRUE(StartServer());
    }
};

TEST_F(ContinuationTest, AWrongCodeIsAnsweredNoackAndTheSameFrameSentAgainAck) {
    Client client(port_);
    client.Send(Request(1, kAddRule));
    client.Send(Request(2, kGetRules, Text("x")));
    EXPECT_EQ(client.Read(23), Reply(3, Text("NOACK", false)));
    client.Send(Request(4, kAddRule, Text("x")));
    EXPECT_EQ(client.ReadToEnd(), Reply(5, Text("ACK")) + Reply(6, Text("x")) + Reply(7, {}));
}

TEST_F(ContinuationTest, FiveBadFramesEndTheRequestWithError1) {
    Client client(port_);
    client.Send(Request(1, kAddRule));
    Bytes expected;
    for (std::uint16_t i = 0; i < 5; ++i) {
        const auto sequence = static_cast<std::uint16_t>(10 + 2 * i);
        // A reply frame, a short frame, other codes: each a failed check.
        const Bytes bad = i == 0   ? FrameBytes(sequence, 9, {0, 3}, 2)
                          : i == 1 ? FrameBytes(sequence, 8, {0}, 1)
                                   : Request(sequence, static_cast<std::uint16_t>(4 + i));
        client.Send(bad);
        if (i < 4) {
            EXPECT_EQ(client.Read(23), Reply(static_cast<std::uint16_t>(sequence + 1), Text("NOACK", false)));
        }
    }
    EXPECT_EQ(client.ReadToEnd(), ErrorReply(19, "1"));
}

TEST_F(ContinuationTest, APeerThatStopsSendingWhileAFrameIsAwaitedLosesTheConnection) {
    Client client(port_);
    client.Send(Request(1, kAddRule));
    client.socket.Shutdown(platform::net::ShutdownHow::kSend);
    EXPECT_EQ(client.ReadToEnd(), ErrorReply(2, "10"));
}

TEST_F(ContinuationTest, BytesBehindAFrameAreKeptForTheNextRead) {
    Client client(port_);
    client.Send(Request(1, kAddRule) + Request(2, kAddRule, Text("y")));
    EXPECT_EQ(client.ReadToEnd(), Reply(3, Text("ACK")) + Reply(4, Text("y")) + Reply(5, {}));
}

struct RecordedReport {
    int runs = 0;
    console::ReportParams params;
    std::uint32_t login_group = 0;
};

class QueryReportTest : public ConsoleServerTest {
protected:
    void SetUp() override {
        ConsoleServerTest::SetUp();
        engine::ConsoleRequestSeam().RunReport = [this](ConsoleConnection& c, console::ReportParams& params,
                                                        std::uint32_t login_group) {
            ++recorded_.runs;
            recorded_.params = params;
            recorded_.login_group = login_group;
            return engine::SendFrame(c, "report", true) ? 0 : 4;
        };
    }

    RecordedReport recorded_;
};

// The 17 fields before NodeCount.
constexpr char kFields[] = "32817 -3600:0:60 4 d0000 1 0 0 2:3:5 -1 0 0 10 0";

TEST_F(QueryReportTest, IdsFillingTheFirstFrameContinueInCodeOneFramesSentInOneWrite) {
    // 300 ids of seven digits: as many as fit into the first frame, filled to its last byte
    // (2030 data bytes: the code, the text and its NUL), the rest in two code-1 frames.
    constexpr std::size_t kCount = 300;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < kCount; ++i) ids.push_back(1000000 + i);
    constexpr std::size_t kTextRoom = console::kMaxFrameData - 2 - 1;
    std::string first = std::string(kFields) + " " + std::to_string(kCount);
    std::size_t next = 0;
    while (first.size() + 8 <= kTextRoom) first += " " + std::to_string(ids[next++]);
    first.append(kTextRoom - first.size(), ' ');
    std::string second;
    while (next + 1 < kCount) second += " " + std::to_string(ids[next++]);
    const std::string third = " " + std::to_string(ids[next]);
    ASSERT_EQ(Request(40, 1, Text(first)).size(), console::kMaxFrameSize);

    ASSERT_TRUE(StartServer());
    Client client(port_);
    client.Send(Request(40, 1, Text(first)) + Request(41, 1, Text(second)) + Request(42, 1, Text(third)));
    EXPECT_EQ(client.ReadToEnd(), Reply(43, Text("report", false)) + Reply(44, {}));
    ASSERT_EQ(recorded_.runs, 1);
    EXPECT_EQ(recorded_.params.NodeCount, kCount);
    EXPECT_EQ(recorded_.params.NodeIds, ids);
    EXPECT_EQ(recorded_.params.CmdID, 32817u);
    EXPECT_EQ(recorded_.login_group, 0xFFFFFFFFu);
}

TEST_F(QueryReportTest, MalformedTextsAndBlockOnlyMode) {
    ASSERT_TRUE(StartServer());
    struct Case {
        const char* what;
        Bytes data;
        const char* error;
    };
    const Case cases[] = {
        {"17 fields", Text(kFields), "1"},
        {"text after the last id", Text(std::string(kFields) + " 1 5 6"), "1"},
        {"no NUL", Text(std::string(kFields) + " 0", false), "1"},
    };
    for (const Case& c : cases) {
        Client client(port_);
        client.Send(Request(3, 1, c.data));
        EXPECT_EQ(client.ReadToEnd(), ErrorReply(4, c.error)) << c.what;
    }
    engine::Settings().BlockOnlyMode = 1;
    Client client(port_);
    client.Send(Request(3, 1, Text(std::string(kFields) + " 0")));
    EXPECT_EQ(client.ReadToEnd(), ErrorReply(4, "5"));
    EXPECT_EQ(recorded_.runs, 0);
}

TEST_F(QueryReportTest, TheReportLimitSeesTheRequestBeforeItRuns) {
    engine::ConsoleRequestSeam().LimitReport = [](ConsoleConnection&, console::ReportParams* params,
                                                  std::uint32_t* group) {
        if (params->NodeCount > 1) return 17;
        *group = 5;
        return 0;
    };
    ASSERT_TRUE(StartServer());
    {
        Client client(port_);
        client.Send(Request(3, 1, Text(std::string(kFields) + " 2 7 8")));
        EXPECT_EQ(client.ReadToEnd(), ErrorReply(4, "11"));
    }
    Client client(port_);
    client.Send(Request(3, 1, Text(std::string(kFields) + " 1 7")));
    EXPECT_EQ(client.ReadToEnd(), Reply(4, Text("report", false)) + Reply(5, {}));
    EXPECT_EQ(recorded_.runs, 1);
    EXPECT_EQ(recorded_.login_group, 5u);
}

TEST_F(ConsoleServerTest, SaveScheduleArrivesWholeAndAShortOneIsMalformed) {
    console::ScheduleEntry saved;
    int saves = 0;
    engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
    calls.ClaimChange = [](ConsoleConnection&, std::uint16_t) { return 0; };
    calls.SaveSchedule = [&](ConsoleConnection& c, console::ScheduleEntry& entry) {
        ++saves;
        saved = entry;
        return engine::SendFrame(c, "saved", true) ? 0 : 4;
    };
    ASSERT_TRUE(StartServer());
    {
        Client client(port_);
        client.Send(Request(1, 10, Bytes(123, 0)));
        EXPECT_EQ(client.ReadToEnd(), ErrorReply(2, "1"));
    }
    console::ScheduleEntry entry;
    entry.Id = 0;
    entry.Type = 32817;
    entry.Enable = 1;
    entry.Title = "Top talkers";
    entry.Freq = 1;
    entry.When = 1020;
    entry.Send = 2;
    entry.szSend = "c:\\TopTalk.txt";
    const console::ScheduleHeaderBytes header = console::EncodeScheduleHeader(entry);
    const Bytes first = Bytes(header.begin(), header.end()) + Text(std::string(kFields) + " 4 11 12");
    Client client(port_);
    client.Send(Request(7, 10, first) + Request(8, 1, Text(" 13")) + Request(9, 1, Text(" 14")));
    EXPECT_EQ(client.ReadToEnd(), Reply(10, Text("saved", false)) + Reply(11, {}));
    ASSERT_EQ(saves, 1);
    EXPECT_EQ(saved.Title, "Top talkers");
    EXPECT_EQ(saved.szSend, "c:\\TopTalk.txt");
    EXPECT_EQ(saved.When, 1020u);
    EXPECT_EQ(saved.Params.CmdID, 32817u);
    EXPECT_EQ(saved.Params.NodeIds, (std::vector<std::uint32_t>{11, 12, 13, 14}));
}

TEST_F(ConsoleServerTest, TheCloseWaitsForDoneAndTheStatusKeysComeAndGo) {
    machine_root_.WriteSettings("[SocketStatus]\r\nShowStatus=1\r\n7=stale\r\n");
    Gate gate;
    std::atomic<int> socket_number{-1};
    engine::ConsoleRequestSeam().GetRules = [&](ConsoleConnection& c, std::span<std::uint8_t>) {
        socket_number = c.socket.Number();
        gate.Pass();
        return engine::SendFrame(c, "ok", true) ? 0 : 4;
    };
    ASSERT_TRUE(StartServer());
    const platform::profile::Profile ini = machine_root_.Settings();
    EXPECT_EQ(ini.GetString("SocketStatus", "7"), "");  // the section was rebuilt at start
    EXPECT_EQ(ini.GetString("SocketStatus", "ShowStatus"), "1");

    Client client(port_);
    client.Send(Request(1, kGetRules));
    ASSERT_TRUE(WaitFor([&] { return socket_number >= 0; }));
    const std::string key = std::to_string(socket_number.load());
    EXPECT_EQ(ini.GetString("SocketStatus", key), "idle");
    gate.Open();

    EXPECT_EQ(client.ReadToEnd(), Reply(2, Text("ok", false)) + Reply(3, {}));
    // The server has shut down its sending side and waits for "DONE": the connection is live.
    EXPECT_TRUE(WaitFor([&] { return ini.GetString("SocketStatus", key) == "shutdown"; }));
    EXPECT_EQ(engine::ConsoleConnectionCount(), 1);
    client.SendDone();
    // Well within the 30 seconds the server would wait without it.
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }, 15000));
    EXPECT_EQ(ini.GetString("SocketStatus", key, "gone"), "gone");
    EXPECT_EQ(ini.GetString("SocketStatus", "ShowStatus"), "1");
}

TEST_F(ConsoleServerTest, AFailedSendIsLoggedWithTheFrameAsText) {
    Gate gate;
    std::atomic<bool> entered{false};
    std::atomic<int> sent{-1};
    engine::ConsoleRequestSeam().GetRules = [&](ConsoleConnection& c, std::span<std::uint8_t>) {
        entered = true;
        gate.Pass();
        // The first send may still be taken by the system; the peer's reset fails a later one.
        bool ok = true;
        for (int i = 0; i < 100 && ok; ++i) ok = engine::SendFrame(c, Bytes(2000, 'z'), false);
        sent = ok ? 1 : 0;
        return 0;
    };
    ASSERT_TRUE(StartServer());
    {
        Client client(port_);
        client.Send(Request(1, kGetRules));
        ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
        // Closed with lingering off: the system resets the connection.
        const linger reset{1, 0};
        ASSERT_EQ(setsockopt(client.socket.Number(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    }
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return sent >= 0; }));
    EXPECT_EQ(sent, 0);
    const std::string log = Log();
    EXPECT_NE(log.find(":RPC send error Socket error 100"), std::string::npos) << log;
    EXPECT_NE(log.find(", data:Orbisal\n"), std::string::npos) << log;
}

TEST_F(ConsoleServerTest, TheStopEndsTheListenerAndADispatchThreadWaitingForAFrame) {
    ASSERT_TRUE(StartServer());
    Client silent(port_);
    silent.Send(Slice(Request(1, kGetRules), 0, 10));  // half a header, then nothing
    ASSERT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 1; }));
    EXPECT_EQ(StopServer(), 0);
    EXPECT_EQ(engine::ConsoleConnectionCount(), 0);
    EXPECT_TRUE(silent.ReadToEnd().empty());
    EXPECT_TRUE(WaitFor([] { return platform::runtime::LiveThreadCount() == 0; }));
}

TEST_F(ConsoleServerTest, APortAlreadyTakenEndsTheListenerWithOne) {
    platform::net::TcpSocket taken;
    ASSERT_EQ(platform::net::TcpSocket::Open(&taken), 0);
    ASSERT_EQ(taken.Bind(platform::net::LoopbackAddress(), 0), 0);
    ASSERT_EQ(taken.Listen(1), 0);
    std::uint16_t port = 0;
    ASSERT_EQ(taken.LocalPort(&port), 0);
    engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), port});
    EXPECT_EQ(engine::GetRPC(), 1);
    // One line that names the port: whoever reads the log sees at once why no console gets in.
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.find(':', 20) + 1), "console port " + std::to_string(port) + " in use\n") << log;
}

// A peer that is not on this machine, in a network namespace the test makes: without a login
// it is refused as a wrong password.
TEST_F(ConsoleServerTest, APeerFromAnotherMachineIsRefusedByDefault) {
    std::string skip;
    Bytes reply;
    std::thread inside([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace";
            return;
        }
        if (!test_support::RunIp({"link", "set", "lo", "up"}) ||
            !test_support::RunIp({"link", "add", "vtlveth0", "type", "veth", "peer", "name", "vtlveth1"}) ||
            !test_support::RunIp({"addr", "add", "10.79.0.1/24", "dev", "vtlveth0"}) ||
            !test_support::RunIp({"link", "set", "vtlveth0", "up"}) ||
            !test_support::RunIp({"link", "set", "vtlveth1", "up"})) {
            skip = "cannot set up a veth pair (ip from iproute2)";
            return;
        }
        // The listener starts from this thread, so it and its dispatch threads live here too.
        engine::SetConsoleListenPoint({platform::net::AnyAddress(), 0});
        engine::ConsoleRequestSeam().GetRules = [](ConsoleConnection& c, std::span<std::uint8_t>) {
            return engine::SendFrame(c, "served", true) ? 0 : 4;
        };
        if (!StartServer()) return;
        const std::uint32_t other = htonl(0x0A4F0001);  // 10.79.0.1
        platform::net::TcpSocket socket;
        ASSERT_EQ(platform::net::TcpSocket::Open(&socket), 0);
        ASSERT_EQ(socket.Bind(other, 0), 0);
        ASSERT_EQ(socket.Connect(other, port_, 20000), 0);
        ASSERT_EQ(socket.Send(Request(1, kGetRules)), 0);
        std::uint8_t chunk[256];
        std::size_t n = 0;
        while (socket.Receive(chunk, 20000, &n) == 0 && n > 0) reply.insert(reply.end(), chunk, chunk + n);
        Client local(port_);
        local.Send(Request(1, kGetRules));
        EXPECT_EQ(local.ReadToEnd(), Reply(2, Text("served", false)) + Reply(3, {}));
        StopServer();
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(reply, ErrorReply(2, "11"));
}

}  // namespace
}  // namespace engine_test
