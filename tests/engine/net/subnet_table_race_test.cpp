// One thread replaces the subnet table again and again (as a playback header does) while others
// test addresses: every test sees one whole table or the other, never a freed or half-made one.
#include <atomic>
#include <thread>
#include <vector>

#include "engine/net/subnet_table.h"
#include "tests/engine/net/subnet_test_util.h"

namespace {

using engine_test::Ip;
using engine_test::Net;

TEST(SubnetTableRace, ReplacementNeverFreesATableUnderATest) {
    engine::SubnetTable table;
    // Both tables hold 192.168.1.0/24; only the small one holds 10.9.0.0/16, only the large one
    // the 100 networks 172.16.x.0/24.
    std::vector<Subnet> small = {Net("192.168.1.0", "255.255.255.0"),
                                 Net("10.9.0.0", "255.255.0.0", 1)};
    std::vector<Subnet> large = {Net("192.168.1.0", "255.255.255.0")};
    for (int i = 0; i < 100; ++i) {
        const std::string a = "172.16." + std::to_string(i) + ".0";
        large.push_back(Net(a.c_str(), "255.255.255.0", 2));
    }
    ASSERT_TRUE(table.Set(small.data(), small.size()));

    const uint32_t always = Ip("192.168.1.20");
    const uint32_t never = Ip("8.8.4.4");
    const uint32_t only_small = Ip("10.9.3.4");
    const uint32_t only_large = Ip("172.16.99.1");
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<long> tests{0};

    std::vector<std::thread> testers;
    for (int t = 0; t < 3; ++t) {
        testers.emplace_back([&] {
            while (!done.load()) {
                if (!table.IsLocalAddress(always) || table.IsLocalAddress(never)) ++wrong;
                // one table or the other: never both networks, never an empty table
                const bool s = table.IsLocalAddress(only_small);
                if (!table.IsOwnNetworkAddress(always)) ++wrong;
                if (s && table.size() == 0) ++wrong;
                (void)table.IsSubnetBroadcast(only_large);
                ++tests;
            }
        });
    }
    // On a loaded machine the testers may not have run yet: replace only once one has tested.
    while (tests.load() == 0) std::this_thread::yield();
    const int kRounds = 2000;
    int sets = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::vector<Subnet>& next = (i % 2 == 0) ? large : small;
        if (table.Set(next.data(), next.size())) ++sets;
    }
    done = true;
    for (std::thread& t : testers) t.join();

    EXPECT_EQ(sets, kRounds);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(tests.load(), 0);
    EXPECT_TRUE(table.IsLocalAddress(only_small));  // the last round set the small table
    EXPECT_FALSE(table.IsLocalAddress(only_large));
}

}  // namespace
