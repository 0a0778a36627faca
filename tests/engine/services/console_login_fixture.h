#pragma once
// The console protocol server with what its logins are checked against: the engine's database
// object over a VTLDBASE.VR whose header holds the digest of "secret" (so the administrator
// password is set, and loopback peers log in too), the group password file
// vtldbase.vrt and the user groups in the program directory (the current directory, as the
// engine runs), a fake clock for the login idle time, and test handlers for a read (GetRules), a
// change (SetBandwidth, code 23) and the report run. Peers on other machines are clients in a
// network namespace the test makes.

#include <arpa/inet.h>
#include <sched.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time_now.h"
#include "engine/services/console_login.h"
#include "engine/services/console_session.h"
#include "engine/storage/engine_database.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"
#include "include/password/password_digest.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/support/run_command.h"

namespace engine_test {

inline constexpr std::uint16_t kGetRulesCode = 2;
inline constexpr std::uint16_t kLoginCode = 6;
inline constexpr std::uint16_t kOpenSessionCode = 16;
inline constexpr std::uint16_t kCloseSessionCode = 17;
inline constexpr std::uint16_t kSetBandwidthCode = 23;

inline constexpr std::uint32_t kAdministratorGroup = 0xFFFFFFFF;
inline constexpr std::uint32_t kGroupG = 0x7FFF0002;

// The Login data as the console builds it: the digest of the text (low word, then high word,
// little-endian), the same digest again, and u32 1.
inline Bytes LoginData(const char* text) {
    const password::Digest d = password::PasswordDigest(text);
    return U32Le(d.low) + U32Le(d.high) + U32Le(d.low) + U32Le(d.high) + U32Le(1);
}

// The reply after a request of Sequence s: one data frame and the empty frame.
inline Bytes DataReply(std::uint16_t request_sequence, const Bytes& data) {
    return Reply(static_cast<std::uint16_t>(request_sequence + 1), data) +
           Reply(static_cast<std::uint16_t>(request_sequence + 2), {});
}

// 10.79.0.n, the addresses of the test's own namespace (network byte order).
inline std::uint32_t PeerAddress(std::uint8_t n) { return htonl(0x0A4F0000u + n); }
// 127.0.0.n.
inline std::uint32_t LoopbackPeer(std::uint8_t n) { return htonl(0x7F000000u + n); }

// Moves the calling thread into a network namespace of its own (threads it starts later live
// there too) with the loopback up and 10.79.0.1 to 10.79.0.`count` on one interface: a dummy
// where the kernel has them, else one end of a veth pair. Empty, or the reason to skip.
inline std::string EnterPeerNamespace(int count) {
    if (unshare(CLONE_NEWNET) != 0) return "cannot make a network namespace";
    if (!test_support::RunIp({"link", "set", "lo", "up"})) {
        return "cannot bring up lo (ip from iproute2)";
    }
    const bool dummy = test_support::RunIp({"link", "add", "vtlpeer0", "type", "dummy"});
    if (!dummy && !test_support::RunIp({"link", "add", "vtlpeer0", "type", "veth", "peer", "name",
                                        "vtlpeer1"})) {
        return "cannot make a dummy interface or a veth pair";
    }
    for (int n = 1; n <= count; ++n) {
        if (!test_support::RunIp({"addr", "add", "10.79.0." + std::to_string(n) + "/24", "dev",
                                  "vtlpeer0"})) {
            return "cannot add the namespace's addresses";
        }
    }
    if (!test_support::RunIp({"link", "set", "vtlpeer0", "up"}) ||
        (!dummy && !test_support::RunIp({"link", "set", "vtlpeer1", "up"}))) {
        return "cannot bring up the namespace's interface";
    }
    return {};
}

// What the report run was handed.
struct RecordedRun {
    int runs = 0;
    console::ReportParams params;
    std::uint32_t login_group = 0;
};

class ConsoleLoginTest : public ConsoleServerTest {
protected:
    void SetUp() override {
        ConsoleServerTest::SetUp();
        ASSERT_TRUE(connections_.Init(32));
        tables_.Add(connections_);
        engine::EngineDatabase& db = engine::TheEngineDatabase();
        db.SetTimeInterval(900);
        db.AttachTables(&tables_, &connections_);
        ASSERT_EQ(db.OpenStatsFile(machine_root_.ProgramDir() + "/VTLDBASE.VR", "secret", false),
                  engine::StatsFileOpen::kOpen);
        WriteGroupPasswords();
        // Machines 3 and 4 are in G.
        machine_root_.WriteSettings(
            "[VTLDATA]\r\nConsoleLoginIdle=60\r\n"
            "[UserGroups]\r\n7fff0002=\r\n"
            "[UserGroup7fff0002]\r\nUsers=3,4,\r\nnUsers=2\r\n");

        engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
        calls.GetRules = [](engine::ConsoleConnection& c, std::span<std::uint8_t>) {
            return engine::SendFrame(c, "read", true) ? 0 : 4;
        };
        calls.SetBandwidth = [this](engine::ConsoleConnection& c, std::span<std::uint8_t>) {
            if (change_gate_) change_gate_();
            return engine::SendFrame(c, "changed", true) ? 0 : 4;
        };
        calls.RunReport = [this](engine::ConsoleConnection& c, console::ReportParams& params,
                                 std::uint32_t login_group) {
            ++run_.runs;
            run_.params = params;
            run_.login_group = login_group;
            return engine::SendFrame(c, "report", true) ? 0 : 4;
        };
    }

    void TearDown() override {
        ConsoleServerTest::TearDown();
        engine::EngineDatabase& db = engine::TheEngineDatabase();
        db.CloseStatsFile();
        db.AttachTables(nullptr, nullptr);
        engine::ForgetTimeNow();
    }

    // vtldbase.vrt: the global read-only access and group G, each with its password, and `tail`.
    void WriteGroupPasswords(const std::string& tail = {}) {
        Bytes file;
        for (const auto& [group, text] :
             {std::pair<std::uint32_t, const char*>{0, "viewer"}, {kGroupG, "gpass"}}) {
            const password::Digest d = password::PasswordDigest(text);
            file = file + U32Le(group) + U32Le(d.low) + U32Le(d.high);
        }
        machine_root_.WriteProgramFile("vtldbase.vrt",
                                       std::string(file.begin(), file.end()) + tail);
    }

    // One request and everything the server sends until it stops sending; the client ends the
    // exchange as the console does.
    static Bytes Exchange(Client& client, const Bytes& request) {
        client.Send(request);
        Bytes got = client.ReadToEnd();
        client.SendDone();
        return got;
    }
    Bytes ExchangeFrom(std::uint32_t from, std::uint32_t to, const Bytes& request) {
        Client client(port_, from, to);
        return Exchange(client, request);
    }
    // The administrator's login from `from` to `to` (the database password is set, so the
    // monitor machine's own peers log in too).
    void LogInAsAdministrator(std::uint32_t from, std::uint32_t to) {
        EXPECT_EQ(ExchangeFrom(from, to, Request(1, kLoginCode, LoginData("secret"))),
                  DataReply(1, U32Le(kAdministratorGroup)));
    }

    // Runs `body` on a thread in a network namespace of its own with `addresses` peer addresses,
    // where the listener runs too; false, with the reason in skip_, when no namespace can be made.
    bool InPeerNamespace(int addresses, const std::function<void()>& body) {
        std::thread inside([&] {
            skip_ = EnterPeerNamespace(addresses);
            if (!skip_.empty()) return;
            engine::SetConsoleListenPoint({platform::net::AnyAddress(), 0});
            if (!StartServer()) {
                ADD_FAILURE() << "the listener did not start";
                return;
            }
            body();
            StopServer();
        });
        inside.join();
        return skip_.empty();
    }

    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    test_support::ScopedCurrentDirectory current_directory_{machine_root_.ProgramDir()};
    engine::ConnectionTable connections_;
    engine::ConnectionTableList tables_;
    std::function<void()> change_gate_;  // runs inside the change handler when set
    RecordedRun run_;
    std::string skip_;
};

}  // namespace engine_test
