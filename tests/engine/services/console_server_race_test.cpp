// Many consoles connect at once to a server that serves at most N: the count of dispatch threads
// never passes N, every connection gets either its reply or the busy answer, and the count ends
// at 0.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/engine/services/console_server_fixture.h"

namespace engine_test {
namespace {

TEST_F(ConsoleServerTest, ManyConnectionsAtOnceNeverPassMaxCalls) {
    constexpr int kMaxCalls = 4;
    constexpr int kClients = 48;
    SetMaxCalls(kMaxCalls);
    std::atomic<int> highest{0};
    std::atomic<int> served{0};
    const auto note = [&highest] {
        const int now = engine::ConsoleConnectionCount();
        int seen = highest.load();
        while (now > seen && !highest.compare_exchange_weak(seen, now)) {
        }
    };
    engine::ConsoleRequestSeam().GetRules = [&](engine::ConsoleConnection& c, std::span<std::uint8_t>) {
        note();
        for (int i = 0; i < 200; ++i) std::this_thread::yield();  // hold the slot a little
        note();
        ++served;
        return engine::SendFrame(c, "ok", true) ? 0 : 4;
    };
    ASSERT_TRUE(StartServer());

    std::atomic<bool> go{false};
    std::atomic<int> replies{0};
    std::atomic<int> busy{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            const auto sequence = static_cast<std::uint16_t>(1000 + 10 * i);
            Client client(port_);
            client.TrySend(Request(sequence, 2));
            const Bytes got = client.ReadToEnd();
            if (got == Reply(static_cast<std::uint16_t>(sequence + 1), Text("ok", false)) +
                           Reply(static_cast<std::uint16_t>(sequence + 2), {})) {
                client.SendDone();
                ++replies;
            } else if (got == ErrorReply(0, "6")) {
                ++busy;
            } else {
                ++wrong;
            }
        });
    }
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) note();
    });
    go = true;
    for (std::thread& t : clients) t.join();
    sampling = false;
    sampler.join();

    RecordProperty("replies", replies.load());
    RecordProperty("busy", busy.load());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(replies + busy, kClients);
    EXPECT_EQ(replies, served);
    EXPECT_GE(replies, 1);
    EXPECT_LE(highest, kMaxCalls);
    EXPECT_TRUE(WaitFor([] { return engine::ConsoleConnectionCount() == 0; }));
}

}  // namespace
}  // namespace engine_test
