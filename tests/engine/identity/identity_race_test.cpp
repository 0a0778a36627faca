// Stress tests of the identity tables' locks; run under ThreadSanitizer.

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/identity/identity_fixture.h"

namespace identity_test {
namespace {

class IdentityRaceTest : public IdentityTest {
  protected:
    void SetUp() override {
        IdentityTest::SetUp();
        ASSERT_TRUE(Load());
    }
    static MacAddress MacOf(int i) {
        return MacAddress{0x02, 0, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
    }
};

TEST_F(IdentityRaceTest, ConcurrentCreationNeverGivesOneMacTwoMachines) {
    constexpr int kThreads = 4;
    constexpr int kMacs = 300;
    std::vector<std::vector<EndpointID>> seen(kThreads, std::vector<EndpointID>(kMacs, 0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int j = 0; j < kMacs; ++j) {
                const int i = (j * 7 + t * 61) % kMacs;
                const MacAddress mac = MacOf(i);
                switch ((i + t) % 3) {
                    case 0:
                        seen[t][i] = tables.GetNodeID(0, mac.data(), true);
                        break;
                    case 1:
                        seen[t][i] = tables.GetIPXNodeID(mac.data(), 0);
                        break;
                    default:
                        seen[t][i] = tables.SetNodeNames(0, mac.data(), "", "", 0, 0, 0, true);
                        break;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::set<uint32_t> machines;
    for (int i = 0; i < kMacs; ++i) {
        const uint32_t machine = engine::MachineNumber(seen[0][i]);
        ASSERT_NE(machine, 0u) << i;
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(engine::MachineNumber(seen[t][i]), machine) << "MAC " << i;
        EXPECT_EQ(tables.GetNodeID(0, MacOf(i).data(), false), seen[0][i]);
        machines.insert(machine);
    }
    EXPECT_EQ(machines.size(), static_cast<size_t>(kMacs));
    EXPECT_EQ(tables.GetMachineIDCount(), 1u + kMacs);
}

TEST_F(IdentityRaceTest, SitesAndMachinesShareTheAddressIndexSafely) {
    constexpr int kThreads = 4;
    constexpr int kAddresses = 200;
    auto remote = [](int i) { return Ip(("198.51." + std::to_string(i / 250) + "." +
                                         std::to_string(i % 250 + 1)).c_str()); };
    auto local = [](int i) { return Ip(("10.1." + std::to_string(i / 250) + "." +
                                        std::to_string(i % 250 + 1)).c_str()); };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int j = 0; j < kAddresses; ++j) {
                const int i = (j * 3 + t * 17) % kAddresses;
                tables.GetNodeID(remote(i), nullptr, true);
                tables.SetSiteName(remote(i), ("site" + std::to_string(i) + ".example").c_str());
                tables.SetNodeNames(local(i), nullptr, "user" + std::to_string(i % 7),
                                    "pc" + std::to_string(i), 0, engine::machine_level::kNetBios,
                                    engine::user_level::kNetBios, true);
                char user[16];
                char machine[40];
                tables.GetIDNames(tables.GetNodeID(local(i), nullptr, false), user, sizeof user,
                                  machine, sizeof machine);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int i = 0; i < kAddresses; ++i) {
        const EndpointID site = tables.GetNodeID(remote(i), nullptr, false);
        ASSERT_TRUE(engine::IsRemoteID(site)) << i;
        EXPECT_EQ(tables.GetIDAddress(site), remote(i)) << i;
        const EndpointID machine = tables.GetNodeID(local(i), nullptr, false);
        ASSERT_NE(engine::MachineNumber(machine), 0u) << i;
        EXPECT_EQ(tables.GetIDAddress(machine), local(i)) << i;
    }
    EXPECT_EQ(tables.GetRemoteIDCount(), static_cast<uint32_t>(kAddresses));
    EXPECT_EQ(tables.GetMachineIDCount(), 1u + kAddresses);
}

// New nodes made on several threads while another writes the queued rows, as the access log and
// the statistics update do: every row reaches the stored form, and the last change of a row is
// the one stored.
TEST_F(IdentityRaceTest, RowsWrittenWhileNodesArriveEndAsTheTablesHoldThem) {
    constexpr int kThreads = 3;
    constexpr int kNodes = 200;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done.load()) tables.WriteQueuedRows();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNodes; ++i) {
                const std::string n = std::to_string(t) + "." + std::to_string(i);
                const uint32_t site = Ip(("198.51." + std::to_string(t) + "." + std::to_string(i + 1)).c_str());
                tables.GetNodeID(site, nullptr, true);
                tables.SetSiteName(site, "site" + n + ".example");
                tables.GetSiteID("named" + n + ".example", nullptr);
                tables.SetNodeNames(Ip(("10.1." + std::to_string(t) + "." + std::to_string(i + 1)).c_str()),
                                    MacOf(t * 1000 + i).data(), "u" + n, "pc" + n, 0,
                                    engine::machine_level::kDhcp, engine::user_level::kDomainLogon, true);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    done = true;
    writer.join();
    tables.WriteQueuedRows();

    ASSERT_EQ(tables.GetRemoteIDCount(), static_cast<uint32_t>(2 * kThreads * kNodes));
    for (uint32_t number = 1; number <= tables.GetRemoteIDCount(); ++number) {
        engine::RemoteRecord held{};
        uint32_t category = 0;
        ASSERT_TRUE(tables.ReadRemoteSite(number, &held, &category)) << number;
        const engine::RemoteRecord stored = StoredRemote(number);
        EXPECT_EQ(engine::RowName(stored.name), engine::RowName(held.name)) << number;
        EXPECT_EQ(stored.address, held.address) << number;
    }
    ASSERT_EQ(tables.GetMachineIDCount(), 1u + kThreads * kNodes);
    for (uint32_t number = 2; number <= tables.GetMachineIDCount(); ++number) {
        const EndpointID id = tables.GetMachineUserID(number);
        char user[16];
        char machine[40];
        ASSERT_TRUE(tables.GetIDNames(id, user, sizeof user, machine, sizeof machine)) << number;
        const engine::MachineRecord stored = StoredMachine(number);
        EXPECT_EQ(engine::RowName(stored.name), std::string(machine)) << number;
        EXPECT_EQ(stored.ip_address, tables.GetIDAddress(id)) << number;
        EXPECT_EQ(stored.last_user, engine::UserNumber(id)) << number;
        EXPECT_EQ(engine::RowName(StoredUser(stored.last_user).name), std::string(user)) << number;
    }
}

}  // namespace
}  // namespace identity_test
