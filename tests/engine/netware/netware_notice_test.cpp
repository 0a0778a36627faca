// Notices to NetWare users: sent by the server where the machine's user is connected, only to
// the connection from that machine's station; nothing is asked of a server for a machine
// without a NetWare user.

#include <gtest/gtest.h>

#include "tests/engine/netware/netware_fixture.h"

namespace engine::netware_test {
namespace {

constexpr EndpointID kJaneAtTwo = 0x00010002;
constexpr EndpointID kJaneAtFive = 0x00010005;
constexpr EndpointID kMaryAtSeven = 0x00020007;
constexpr EndpointID kNobodyAtNine = 0x00000009;
constexpr EndpointID kUnknown = 0x0000000A;

// Jane (NDS) is logged in from stations 2 and 5 of FS1, Mary (bindery) from station 7; FS2 knows
// neither.
World Office() {
    World w;
    w.tree = {Container("corp", "Organization"),
              User("jane.corp", {{"Given Name", "Jane"}, {"Surname", "Smith"}})};
    FileServer fs1 = Server("FS1");
    fs1.directory_connections = {{"jane.corp", {2, 5}}};
    fs1.bindery_users = {"MARY"};
    fs1.bindery_connections = {{"MARY", {7}}};
    fs1.stations = {At(2), At(5), At(7), At(9)};
    FileServer fs2 = Server("FS2");
    w.servers = {fs1, fs2};
    return w;
}

class NetWareNotice : public NetWareTest {
  protected:
    NetWareNotice() {
        netware_double::Script(Office());
        machines = {{kJaneAtTwo, StationMac(2)},
                    {kJaneAtFive, StationMac(5)},
                    {kMaryAtSeven, StationMac(7)},
                    {kNobodyAtNine, StationMac(9)}};
        StoreNetWareUser(StationMac(2).data(), "jane.corp", "Jane Smith", "FS1");
        StoreNetWareUser(StationMac(5).data(), "jane.corp", "Jane Smith", "FS1");
        StoreNetWareUser(StationMac(7).data(), "MARY", "MARY", "FS1");
    }
};

TEST_F(NetWareNotice, GoesOnlyToTheStationOfTheBlockedMachine) {
    EXPECT_EQ(SendNetWareNotice(kJaneAtFive, "From Vantrel on MONITOR: Games are off limits"), 1);
    const auto sent = netware_double::Broadcasts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].server, "FS1");
    EXPECT_EQ(sent[0].numbers, std::vector<uint32_t>{5});
    EXPECT_EQ(sent[0].message, "From Vantrel on MONITOR: Games are off limits");
    EXPECT_EQ(netware_double::LiveContexts(), 0);

    // A bindery user: the server's bindery lists the connections.
    EXPECT_EQ(SendNetWareNotice(kMaryAtSeven, "hello"), 1);
    ASSERT_EQ(netware_double::Broadcasts().size(), 2u);
    EXPECT_EQ(netware_double::Broadcasts()[1].numbers, std::vector<uint32_t>{7});
}

TEST_F(NetWareNotice, AMachineWithoutANetWareUserAsksNoServer) {
    EXPECT_EQ(SendNetWareNotice(kNobodyAtNine, "hello"), 0);
    EXPECT_EQ(SendNetWareNotice(kUnknown, "hello"), 0) << "no MAC address";
    EXPECT_EQ(netware_double::Calls("NWGetDefaultConnectionID"), 0);
    EXPECT_EQ(netware_double::Calls("NWScanObject"), 0);
    EXPECT_TRUE(netware_double::Broadcasts().empty());
}

TEST_F(NetWareNotice, NoServerThatDeliversGivesZero) {
    // Jane is no longer connected from station 2: FS1 and then FS2 are asked, in vain.
    netware_double::Change([](World& w) { w.servers[0].directory_connections["jane.corp"] = {5}; });
    EXPECT_EQ(SendNetWareNotice(kJaneAtTwo, "hello"), 0);
    EXPECT_EQ(netware_double::Calls("NWGetConnectionHandle"), 2);
    EXPECT_TRUE(netware_double::Broadcasts().empty());

    // The server does not deliver it.
    netware_double::Change([](World& w) { w.servers[0].deliver_broadcasts = false; });
    EXPECT_EQ(SendNetWareNotice(kJaneAtFive, "hello"), 0);
    EXPECT_EQ(netware_double::Broadcasts().size(), 1u);

    // A set stop event ends the notice.
    netware_double::Change([](World& w) { w.servers[0].deliver_broadcasts = true; });
    StopEvent().Set();
    EXPECT_EQ(SendNetWareNotice(kJaneAtFive, "hello"), 0);
    EXPECT_EQ(netware_double::Broadcasts().size(), 1u);
}

}  // namespace
}  // namespace engine::netware_test
