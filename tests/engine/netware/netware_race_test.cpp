// Notices read the NetWare user map while refreshes rewrite it, with users moving between
// stations: a notice never reads an entry half written, and goes only to the connection of the
// station it was meant for.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/netware/netware_fixture.h"

namespace engine::netware_test {
namespace {

constexpr uint32_t kStations = 8;

// User k ("uK.corp", full name "User K") is at station (k + shift) % 8 + 1.
void Seat(World& w, uint32_t shift) {
    FileServer& fs = w.servers[0];
    fs.directory_connections.clear();
    for (uint32_t k = 0; k < kStations; ++k) {
        fs.directory_connections["u" + std::to_string(k) + ".corp"] = {(k + shift) % kStations + 1};
    }
}

TEST_F(NetWareTest, NoticesReadWholeEntriesWhileRefreshesWriteThem) {
    World w;
    w.tree = {Container("corp", "Organization")};
    for (uint32_t k = 0; k < kStations; ++k) {
        w.tree.push_back(User("u" + std::to_string(k) + ".corp", {{"Full Name", "User " + std::to_string(k)}}));
    }
    w.servers = {Server("FS1")};
    for (uint32_t n = 1; n <= kStations; ++n) {
        w.servers[0].stations.push_back(At(n));
        machines[n] = StationMac(n);
    }
    Seat(w, 0);
    netware_double::Script(w);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&, t] {
            for (uint32_t i = t; !done.load(); ++i) {
                const uint32_t station = i % kStations + 1;
                if (const auto user = NetWareUsers().Find(StationMac(station))) {
                    // login "uK.corp" goes with display "User K".
                    const std::string k = user->login.substr(1, user->login.find('.') - 1);
                    if (user->display != "User " + k || user->server != "FS1") ++torn;
                }
                SendNetWareNotice(station, "station " + std::to_string(station));
            }
        });
    }
    for (uint32_t round = 0; round < 200; ++round) {
        netware_double::Change([round](World& world) { Seat(world, round); });
        RefreshNetWareUsers();
    }
    done.store(true);
    for (auto& r : readers) r.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(SendNetWareNotice(1, "station 1"), 1) << "the last refresh's seating";
    for (const auto& b : netware_double::Broadcasts()) {
        ASSERT_EQ(b.numbers.size(), 1u);
        EXPECT_EQ(b.message, "station " + std::to_string(b.numbers[0])) << "sent to another station";
    }
    EXPECT_EQ(netware_double::LiveContexts(), 0);
    EXPECT_EQ(NetWareUsers().size(), size_t(kStations));
}

}  // namespace
}  // namespace engine::netware_test
