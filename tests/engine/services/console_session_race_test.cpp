// Consoles on several addresses log in, open and close the write session and send changes and
// reports at once: there is never more than one change running or one session open, every
// request gets exactly one whole answer, and a report always runs under a group that logged in,
// with the node list that group gets.

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/login_guesses.h"
#include "tests/engine/services/console_login_fixture.h"

namespace engine_test {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 40;
constexpr int kPeerAddresses = 3;

const Bytes kReport = Text("32817 -3600:0:60 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0");

// Raises `highest` to `now` when it is higher.
void NoteHighest(std::atomic<int>& highest, int now) {
    int seen = highest.load();
    while (now > seen && !highest.compare_exchange_weak(seen, now)) {
    }
}

class ConsoleSessionRace : public ConsoleLoginTest {
protected:
    void SetUp() override {
        ConsoleLoginTest::SetUp();
        // Room for every console at once, and logins that stay alive whatever the test's pace.
        machine_root_.WriteSettings(
            "[VTLDATA]\r\nMaxCalls=64\r\n"
            "[UserGroups]\r\n7fff0002=\r\n"
            "[UserGroup7fff0002]\r\nUsers=3,4,\r\nnUsers=2\r\n");
        change_gate_ = [this] {
            NoteHighest(most_changes_, ++changes_running_);
            for (int i = 0; i < 100; ++i) std::this_thread::yield();
            ++changes_served_;
            --changes_running_;
        };
        engine::ConsoleRequestSeam().RunReport = [this](engine::ConsoleConnection& c,
                                                        console::ReportParams& params,
                                                        std::uint32_t group) {
            const bool narrowed = params.NodeIds == std::vector<std::uint32_t>{kGroupG};
            const bool consistent = group == kGroupG ? narrowed
                                    : (group == kAdministratorGroup || group == 0)
                                        ? params.NodeIds.empty()
                                        : false;
            if (!consistent) ++bad_reports_;
            ++reports_;
            return engine::SendFrame(c, "report", true) ? 0 : 4;
        };
        for (const char* text : {"secret", "gpass", "viewer", "guess"}) {
            logins_.push_back(LoginData(text));
        }
    }

    // One exchange as the console makes it; a connection answered "busy" may be closed before
    // the request or the "DONE" reach it, so neither send has to succeed.
    Bytes Attempt(std::uint32_t from, std::uint32_t to, const Bytes& request) {
        Client client(port_, from, to);
        client.TrySend(request);
        Bytes got = client.ReadToEnd();
        client.TrySend(Text("DONE", false));
        client.socket.Shutdown(platform::net::ShutdownHow::kSend);
        return got;
    }

    // One console's rounds from `from`, connecting to `to`.
    void Console(int index, std::uint32_t from, std::uint32_t to) {
        std::mt19937 random(static_cast<std::uint32_t>(index) * 7919u + 1u);
        const Bytes read = DataReply(1, Text("read", false));
        const Bytes changed = DataReply(1, Text("changed", false));
        const Bytes report = DataReply(1, Text("report", false));
        const Bytes opened = DataReply(1, U32Le(1));
        const Bytes closed = DataReply(4, U32Le(1));
        const Bytes refused = ErrorReply(2, "11");
        // One address holds at most four connections (the loopback network's are not counted):
        // two consoles of one address, each with its session and a change, and an exchange still
        // closing may meet the busy answer, which is a whole answer too.
        const Bytes busy = ErrorReply(0, "6");
        const Bytes in_use = ErrorReply(2, "14");
        const Bytes no_session = ErrorReply(2, "15");
        const std::vector<Bytes> login_replies = {DataReply(1, U32Le(kAdministratorGroup)),
                                                  DataReply(1, U32Le(kGroupG)),
                                                  DataReply(1, U32Le(0)), refused};
        const auto one_of = [](const Bytes& got, std::initializer_list<const Bytes*> allowed) {
            for (const Bytes* a : allowed) {
                if (got == *a) return true;
            }
            return false;
        };
        for (int round = 0; round < kRounds; ++round) {
            bool whole = true;
            switch (random() % 5) {
            case 0: {
                const std::size_t which = random() % logins_.size();
                const bool wrong_password = which == logins_.size() - 1;
                if (wrong_password) WrongLoginSent(from);
                const Bytes got = Attempt(from, to, Request(1, kLoginCode, logins_[which]));
                // After five wrong passwords the address's logins are refused for a while (the
                // fake clock stands still), a right one too; its wrong ones were counted before
                // they were sent, so the count shows every one the server had seen.
                whole = got == login_replies[which] || got == busy ||
                        (got == refused && WrongLoginsSent(from) >= engine::kWrongPasswords);
                break;
            }
            case 1:
                whole = one_of(Attempt(from, to, Request(1, kGetRulesCode)),
                               {&read, &refused, &busy});
                break;
            case 2:
                whole = one_of(Attempt(from, to, Request(1, kSetBandwidthCode, Bytes(12, 0))),
                               {&changed, &refused, &in_use, &no_session, &busy});
                break;
            case 3:
                whole = one_of(Attempt(from, to, Request(1, 1, kReport)),
                               {&report, &refused, &busy});
                break;
            case 4: {
                Client session(port_, from, to);
                session.TrySend(Request(1, kOpenSessionCode));
                const Bytes first = session.Read(opened.size());
                if (first == opened) {
                    ++sessions_opened_;
                    NoteHighest(most_sessions_, ++sessions_open_);
                    // Changes from the session's own address meanwhile.
                    for (int i = 0; i < 3; ++i) {
                        const Bytes change =
                            Attempt(from, to, Request(1, kSetBandwidthCode, Bytes(12, 0)));
                        whole = one_of(change, {&changed, &refused, &in_use, &busy}) && whole;
                    }
                    --sessions_open_;
                    whole = Exchange(session, Request(4, kCloseSessionCode)) == closed && whole;
                } else {
                    const Bytes rest = first + session.ReadToEnd();
                    session.TrySend(Text("DONE", false));
                    session.socket.Shutdown(platform::net::ShutdownHow::kSend);
                    whole = one_of(rest, {&in_use, &refused, &busy});
                }
                break;
            }
            }
            if (!whole) ++wrong_;
        }
    }

    void RunConsoles(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ends) {
        std::atomic<bool> go{false};
        std::vector<std::thread> consoles;
        for (int i = 0; i < kThreads; ++i) {
            const auto [from, to] = ends[static_cast<std::size_t>(i) % ends.size()];
            consoles.emplace_back([&, i, from = from, to = to] {
                while (!go) std::this_thread::yield();
                Console(i, from, to);
            });
        }
        go = true;
        for (std::thread& t : consoles) t.join();
        EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
        EXPECT_EQ(engine::ConsoleSessionAddress(), std::nullopt);
    }

    void Check() {
        RecordProperty("changes", changes_served_.load());
        RecordProperty("sessions", sessions_opened_.load());
        RecordProperty("reports", reports_.load());
        EXPECT_EQ(wrong_, 0);
        EXPECT_LE(most_changes_, 1);
        EXPECT_LE(most_sessions_, 1);
        EXPECT_EQ(bad_reports_, 0);
        EXPECT_GE(sessions_opened_, 1);
    }

    void WrongLoginSent(std::uint32_t from) {
        std::lock_guard<std::mutex> hold(wrong_logins_lock_);
        ++wrong_logins_[from];
    }
    int WrongLoginsSent(std::uint32_t from) {
        std::lock_guard<std::mutex> hold(wrong_logins_lock_);
        return wrong_logins_[from];
    }

    std::mutex wrong_logins_lock_;
    std::map<std::uint32_t, int> wrong_logins_;
    std::vector<Bytes> logins_;
    std::atomic<int> changes_running_{0};
    std::atomic<int> most_changes_{0};
    std::atomic<int> changes_served_{0};
    std::atomic<int> sessions_open_{0};
    std::atomic<int> most_sessions_{0};
    std::atomic<int> sessions_opened_{0};
    std::atomic<int> reports_{0};
    std::atomic<int> bad_reports_{0};
    std::atomic<int> wrong_{0};
};

TEST_F(ConsoleSessionRace, LoginsSessionsAndChangesFromManyAddressesAtOnce) {
    const bool ran = InPeerNamespace(kPeerAddresses, [&] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
        for (std::uint8_t n = 1; n <= kPeerAddresses; ++n) {
            ends.emplace_back(PeerAddress(n), PeerAddress(n));
        }
        ends.emplace_back(LoopbackPeer(1), LoopbackPeer(1));
        ends.emplace_back(LoopbackPeer(2), LoopbackPeer(1));
        RunConsoles(ends);
    });
    if (!ran) GTEST_SKIP() << skip_;
    Check();
}

TEST_F(ConsoleSessionRace, SessionsAndChangesFromLoopbackAddressesAtOnce) {
    ASSERT_TRUE(StartServer());
    RunConsoles({{LoopbackPeer(1), LoopbackPeer(1)},
                 {LoopbackPeer(2), LoopbackPeer(1)},
                 {LoopbackPeer(3), LoopbackPeer(1)}});
    Check();
}

}  // namespace
}  // namespace engine_test
