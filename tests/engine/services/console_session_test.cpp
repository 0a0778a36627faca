// Console logins, the write session and the change lock through the server, byte for byte:
// the session matrix from loopback peers, Login against the statistics file's header and the
// group password file, and peers on another machine (in a network namespace the test makes),
// whose requests need a recorded login.

#include <cstdio>
#include <filesystem>
#include <string>

#include "include/password/change_password.h"
#include "include/records/stats_record.h"
#include "tests/engine/services/console_login_fixture.h"

namespace engine_test {
namespace {

const Bytes kOne = U32Le(1);
// 17 fields and no node ids; BreakBy 1.
const Bytes kTopTalkers = Text("32817 -3600:0:60 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0");

std::string HexText(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Reads the reply to OpenSession: u32 1 and the empty frame.
Bytes ReadOpened(Client& session) { return session.Read(2 * 18 + 4); }

TEST_F(ConsoleLoginTest, TheSessionMatrixFromLoopbackPeers) {
    Gate gate;
    std::atomic<int> changes{0};
    change_gate_ = [&] {
        ++changes;
        gate.Pass();
    };
    ASSERT_TRUE(StartServer());
    const std::uint32_t here = platform::net::LoopbackAddress();
    LogInAsAdministrator(here, here);
    LogInAsAdministrator(LoopbackPeer(2), here);

    Client no_session(port_);
    EXPECT_EQ(Exchange(no_session, Request(1, kSetBandwidthCode, Bytes(12, 0))),
              ErrorReply(2, "15"));
    // That connection held the change lock until it closed.
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));

    Client session(port_);
    session.Send(Request(40, kOpenSessionCode));
    EXPECT_EQ(ReadOpened(session), DataReply(40, kOne));
    EXPECT_EQ(engine::ConsoleSessionAddress(), here);

    // A change on another connection from the session's address runs; a second one meanwhile
    // finds the change lock taken, and so does an OpenSession.
    Client first(port_);
    first.Send(Request(1, kSetBandwidthCode, Bytes(12, 0)));
    ASSERT_TRUE(WaitFor([&] { return changes == 1; }));
    Client second(port_);
    EXPECT_EQ(Exchange(second, Request(5, kSetBandwidthCode, Bytes(12, 0))), ErrorReply(6, "14"));
    Client opener(port_);
    EXPECT_EQ(Exchange(opener, Request(7, kOpenSessionCode)), ErrorReply(8, "14"));
    // Another loopback address does not hold the session.
    gate.Open();
    EXPECT_EQ(first.ReadToEnd(), DataReply(1, Text("changed", false)));
    first.SendDone();
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 1; }));
    EXPECT_EQ(ExchangeFrom(LoopbackPeer(2), here, Request(3, kSetBandwidthCode, Bytes(12, 0))),
              ErrorReply(4, "15"));
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 1; }));
    EXPECT_EQ(ExchangeFrom(here, here, Request(3, kSetBandwidthCode, Bytes(12, 0))),
              DataReply(3, Text("changed", false)));
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 1; }));

    // OpenSession while the session is open.
    EXPECT_EQ(ExchangeFrom(here, here, Request(9, kOpenSessionCode)), ErrorReply(10, "14"));

    // CloseSession on the session's connection ends it; a new session opens.
    EXPECT_EQ(Exchange(session, Request(60, kCloseSessionCode)), DataReply(60, kOne));
    EXPECT_EQ(engine::ConsoleSessionAddress(), std::nullopt);
    Client again(port_);
    again.Send(Request(70, kOpenSessionCode));
    EXPECT_EQ(ReadOpened(again), DataReply(70, kOne));

    // Closing the session's connection ends the session.
    again.socket.Shutdown(platform::net::ShutdownHow::kSend);
    EXPECT_EQ(again.ReadToEnd(), ErrorReply(73, "10"));
    EXPECT_TRUE(WaitFor([] { return !engine::ConsoleSessionAddress().has_value(); }));
    EXPECT_EQ(ExchangeFrom(here, here, Request(3, kSetBandwidthCode, Bytes(12, 0))),
              ErrorReply(4, "15"));

    EXPECT_EQ(changes, 2);
}

TEST_F(ConsoleLoginTest, TheSessionEndsWithABadFrameAndCloseSessionAloneIsMalformed) {
    ASSERT_TRUE(StartServer());
    LogInAsAdministrator(LoopbackPeer(1), LoopbackPeer(1));
    EXPECT_EQ(ExchangeFrom(LoopbackPeer(1), LoopbackPeer(1), Request(1, kCloseSessionCode)),
              ErrorReply(2, "1"));

    Client session(port_);
    session.Send(Request(1, kOpenSessionCode));
    EXPECT_EQ(ReadOpened(session), DataReply(1, kOne));
    EXPECT_EQ(Exchange(session, Request(4, kGetRulesCode)), ErrorReply(5, "1"));
    EXPECT_EQ(engine::ConsoleSessionAddress(), std::nullopt);

    // The change lock outlives a change refused for want of a session until its connection
    // closes: an OpenSession meanwhile finds it taken.
    Client refused(port_);
    refused.Send(Request(1, kSetBandwidthCode, Bytes(12, 0)));
    EXPECT_EQ(refused.ReadToEnd(), ErrorReply(2, "15"));
    EXPECT_EQ(ExchangeFrom(LoopbackPeer(1), LoopbackPeer(1), Request(3, kOpenSessionCode)),
              ErrorReply(4, "14"));
    refused.SendDone();
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
    Client opener(port_);
    opener.Send(Request(5, kOpenSessionCode));
    EXPECT_EQ(ReadOpened(opener), DataReply(5, kOne));
    EXPECT_EQ(Exchange(opener, Request(8, kCloseSessionCode)), DataReply(8, kOne));
}

std::vector<records::StatsRecord> LoginEvents(const std::string& path) {
    const std::string bytes = test_support::ReadFile(path);
    std::vector<records::StatsRecord> logins;
    for (std::size_t at = 52; at + 52 <= bytes.size(); at += 52) {
        const records::StatsRecord r =
            records::DecodeStatsRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
        if (records::StatsEvent::Is(r, records::StatsEvent::kConsoleLogin)) logins.push_back(r);
    }
    return logins;
}

TEST_F(ConsoleLoginTest, LoginAnswersTheGroupOfThePasswordAndCountsEachAcceptedOne) {
    const DBTime slice = 978307200;  // 2001-01-01 00:00 UTC, a slice start
    clock_->SetSystemTime(platform::runtime::UnixSecondsToFileTime(slice + 100));
    engine::ForgetTimeNow();
    engine::EngineDatabase& db = engine::TheEngineDatabase();
    ASSERT_TRUE(db.MarkStart(false));
    ASSERT_TRUE(StartServer());

    struct Case {
        const char* what;
        Bytes data;
        Bytes reply;
    };
    const Bytes secret = LoginData("secret");
    const Case cases[] = {
        {"19 bytes", Bytes(secret.begin(), secret.end() - 1), ErrorReply(2, "1")},
        {"21 bytes", secret + Bytes{0}, ErrorReply(2, "1")},
        {"the database password", secret, DataReply(1, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"group G's password", LoginData("gpass"), DataReply(1, {0x02, 0x00, 0xFF, 0x7F})},
        {"the read-only password", LoginData("viewer"), DataReply(1, {0, 0, 0, 0})},
        {"an unknown password", LoginData("guess"), ErrorReply(2, "11")},
    };
    for (const Case& c : cases) {
        Client client(port_);
        EXPECT_EQ(Exchange(client, Request(1, kLoginCode, c.data)), c.reply) << c.what;
    }
    WriteGroupPasswords(std::string(5, '\0'));
    Client damaged(port_);
    EXPECT_EQ(Exchange(damaged, Request(1, kLoginCode, LoginData("guess"))), ErrorReply(2, "4"));

    ASSERT_TRUE(db.Update(slice, false));
    std::vector<std::uint32_t> groups;
    for (const records::StatsRecord& r : LoginEvents(machine_root_.ProgramDir() + "/VTLDBASE.VR")) {
        EXPECT_EQ(r.time, slice);
        // The group is the record's second end, or both ends for group 0; one login each.
        EXPECT_EQ(r.id1, 0u);
        EXPECT_EQ(r.volume1 + r.volume2, 1);
        groups.push_back(r.id2);
    }
    EXPECT_EQ(groups, (std::vector<std::uint32_t>{kAdministratorGroup, kGroupG, 0}));
}

TEST_F(ConsoleLoginTest, APeerOnAnotherMachineNeedsALoginAndTheAdministratorsToChange) {
    const bool ran = InPeerNamespace(2, [&] {
        const std::uint32_t a = PeerAddress(1);
        const std::uint32_t b = PeerAddress(2);

        // Before a login every request but Login is refused.
        for (std::uint16_t code = 1; code <= 24; ++code) {
            if (code == kLoginCode) continue;
            EXPECT_EQ(ExchangeFrom(a, a, Request(1, code, Bytes(20, 0))), ErrorReply(2, "11"))
                << "code " << code;
        }
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("guess"))),
                  ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), ErrorReply(2, "11"))
            << "a refused login records nothing";

        // A group login: reads, but no changes and no session.
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("gpass"))),
                  DataReply(1, U32Le(kGroupG)));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kSetBandwidthCode, Bytes(12, 0))),
                  ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kOpenSessionCode)), ErrorReply(2, "11"));
        // ... and its address alone.
        EXPECT_EQ(ExchangeFrom(b, b, Request(1, kGetRulesCode)), ErrorReply(2, "11"));

        // A refused login leaves the record; the administrator's replaces it, and the requests
        // then go on to the session checks.
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("guess"))),
                  ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("secret"))),
                  DataReply(1, U32Le(kAdministratorGroup)));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kSetBandwidthCode, Bytes(12, 0))),
                  ErrorReply(2, "15"));
        EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
        Client session(port_, a, a);
        session.Send(Request(1, kOpenSessionCode));
        EXPECT_EQ(ReadOpened(session), DataReply(1, kOne));
        EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 1; }));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kSetBandwidthCode, Bytes(12, 0))),
                  DataReply(1, Text("changed", false)));
        EXPECT_EQ(Exchange(session, Request(3, kCloseSessionCode)), DataReply(3, kOne));
    });
    if (!ran) GTEST_SKIP() << skip_;
}

TEST_F(ConsoleLoginTest, ALoginIdleLongerThanConsoleLoginIdleIsDropped) {
    const bool ran = InPeerNamespace(1, [&] {
        const std::uint32_t a = PeerAddress(1);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("viewer"))),
                  DataReply(1, U32Le(0)));
        // ConsoleLoginIdle is 60 seconds: each request served starts them anew.
        for (int i = 0; i < 3; ++i) {
            clock_->Advance(50 * platform::runtime::kTicksPerSecond);
            EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)),
                      DataReply(1, Text("read", false)))
                << i;
        }
        clock_->Advance(61 * platform::runtime::kTicksPerSecond);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), ErrorReply(2, "11"));
        EXPECT_EQ(engine::ConsoleLoginCount(), 0u);
    });
    if (!ran) GTEST_SKIP() << skip_;
}

TEST_F(ConsoleLoginTest, AGroupLoginsReportRunsForItsGroup) {
    const bool ran = InPeerNamespace(1, [&] {
        const std::uint32_t a = PeerAddress(1);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("gpass"))),
                  DataReply(1, U32Le(kGroupG)));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, 1, kTopTalkers)),
                  DataReply(1, Text("report", false)));
        EXPECT_EQ(run_.runs, 1);
        EXPECT_EQ(run_.params.NodeIds, std::vector<std::uint32_t>{kGroupG});
        EXPECT_EQ(run_.params.NodeCount, 1u);
        EXPECT_EQ(run_.login_group, kGroupG);

        // The IP table and another group's nodes are refused before any run.
        const Bytes ip_table = Text("32833 -3600:0:60 4 10000 1 0 0 3:1:1 -1 0 0 10 0 0");
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, 1, ip_table)), ErrorReply(2, "11"));
        const Bytes other_group =
            Text("32817 -3600:0:60 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 1 2147418117");
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, 1, other_group)), ErrorReply(2, "11"));
        EXPECT_EQ(run_.runs, 1);
    });
    if (!ran) GTEST_SKIP() << skip_;
}

TEST_F(ConsoleLoginTest, LoopbackReportsRunUnchangedForTheAdministrator) {
    ASSERT_TRUE(StartServer());
    LogInAsAdministrator(LoopbackPeer(1), LoopbackPeer(1));
    Client client(port_);
    EXPECT_EQ(Exchange(client, Request(1, 1, kTopTalkers)), DataReply(1, Text("report", false)));
    EXPECT_EQ(run_.runs, 1);
    EXPECT_TRUE(run_.params.NodeIds.empty());
    EXPECT_EQ(run_.login_group, kAdministratorGroup);
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(ConsoleLoginTest, TheSixthWrongPasswordFromAnAddressIsRefusedForAMinuteAndEachIsLogged) {
    const bool ran = InPeerNamespace(2, [&] {
        const std::uint32_t a = PeerAddress(1);
        const std::uint32_t b = PeerAddress(2);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("guess"))),
                      ErrorReply(2, "11"))
                << i;
        }
        // Locked out: the answer of a wrong password, for a right one too.
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("guess"))), ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("secret"))),
                  ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), ErrorReply(2, "11"));
        // Another address is not.
        EXPECT_EQ(ExchangeFrom(b, b, Request(1, kLoginCode, LoginData("gpass"))),
                  DataReply(1, U32Le(kGroupG)));

        clock_->Advance(59 * platform::runtime::kTicksPerSecond);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("secret"))),
                  ErrorReply(2, "11"));
        clock_->Advance(1 * platform::runtime::kTicksPerSecond);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("secret"))),
                  DataReply(1, U32Le(kAdministratorGroup)));
    });
    if (!ran) GTEST_SKIP() << skip_;

    const std::string log = Log();
    EXPECT_EQ(Count(log, "Console login from 10.79.0.1 refused: wrong password\n"), 5u) << log;
    EXPECT_EQ(Count(log, "Console logins from 10.79.0.1 refused for 60 seconds after 5 wrong passwords\n"),
              1u)
        << log;
    EXPECT_EQ(Count(log, "10.79.0.2"), 0u) << log;
    // Neither the password nor its digest, in any form the log could hold it.
    const password::Digest guess = password::PasswordDigest("guess");
    for (const std::string& secret :
         {std::string("guess"), std::string("secret"), std::to_string(guess.low), std::to_string(guess.high),
          HexText(guess.low), HexText(guess.high)}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

TEST_F(ConsoleLoginTest, WhileTheAdministratorPasswordIsEmptyOnlyTheMonitorMachineGetsIn) {
    // The administration program sets the empty password again.
    ASSERT_EQ(password::ChangePassword(kAdministratorGroup, "secret", ""), 0u);
    const bool ran = InPeerNamespace(1, [&] {
        const std::uint32_t a = PeerAddress(1);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData(""))), ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData("gpass"))), ErrorReply(2, "11"))
            << "no password opens anything to another machine";
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kGetRulesCode)), ErrorReply(2, "11"));
        // The monitor machine's own programs, as on a new machine.
        const std::uint32_t here = LoopbackPeer(1);
        EXPECT_EQ(ExchangeFrom(here, here, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));
        EXPECT_EQ(ExchangeFrom(here, here, Request(1, kLoginCode, LoginData(""))),
                  DataReply(1, U32Le(kAdministratorGroup)));

        // A header that cannot be read is no empty password for every host either.
        std::filesystem::resize_file(machine_root_.ProgramDir() + "/VTLDBASE.VR", 20);
        EXPECT_EQ(ExchangeFrom(a, a, Request(1, kLoginCode, LoginData(""))), ErrorReply(2, "11"));
        EXPECT_EQ(ExchangeFrom(here, here, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));
    });
    if (!ran) GTEST_SKIP() << skip_;
    // The listener started after the password was emptied, and said so.
    const std::string log = Log();
    EXPECT_EQ(Count(log, ":administrator password not set: logins from other machines are refused "
                         "until it is set\n"),
              1u)
        << log;
    EXPECT_EQ(Count(log, "Console login from 10.79.0.1 refused: the administrator password is not set"),
              1u)
        << "once a minute: " << log;
}

TEST_F(ConsoleLoginTest, WithThePasswordSetALoopbackPeerLogsInLikeAnyOther) {
    ASSERT_TRUE(StartServer());
    const std::uint32_t here = LoopbackPeer(1);
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kGetRulesCode)), ErrorReply(2, "11"));
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kSetBandwidthCode, Bytes(12, 0))), ErrorReply(2, "11"));
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kLoginCode, LoginData("viewer"))), DataReply(1, U32Le(0)));
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kGetRulesCode)), DataReply(1, Text("read", false)));
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kOpenSessionCode)), ErrorReply(2, "11"))
        << "a read-only login changes nothing";
    LogInAsAdministrator(here, here);
    EXPECT_EQ(ExchangeFrom(here, here, Request(1, kSetBandwidthCode, Bytes(12, 0))), ErrorReply(2, "15"))
        << "on to the session check";
    // Another loopback address has its own login.
    EXPECT_EQ(ExchangeFrom(LoopbackPeer(2), here, Request(1, kGetRulesCode)), ErrorReply(2, "11"));
    EXPECT_EQ(Log().find("administrator password not set"), std::string::npos);
}

}  // namespace
}  // namespace engine_test
