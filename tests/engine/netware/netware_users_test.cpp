// NetWare users learned from the double's scripted network: the NDS walk, the display names, the
// stations stored, the bindery fallback, only the first file server, and the stop event.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/identity/identity_tables.h"
#include "engine/netware/file_servers.h"
#include "tests/engine/netware/netware_fixture.h"

namespace engine::netware_test {
namespace {

using test_names::MacText;

std::string Text(const MacAddress& mac) { return MacText(mac.data()); }

// corp with sales below it; users with the name attributes of each display-name rule; an
// object that is no user; an alias container (never walked); FS1 knows every NDS user at one
// station each, FS2 has users of its own.
World Corp() {
    World w;
    w.tree = {
        Container("corp", "Organization"),
        Container("sales.corp"),
        User("jsmith.sales.corp"),
        User("jane.sales.corp", {{"Given Name", "Jane"}, {"Surname", "Smith"}}),
        User("pat.sales.corp", {{"Full Name", "Pat Public"}, {"Given Name", "Pat"}, {"Surname", "P"}}),
        User("al.sales.corp", {{"Given Name", "Al"}}),
        // A full name longer than the field is passed over; so the given name and surname
        // form the display name, cut to 15 characters.
        User("bart.sales.corp", {{"Full Name", "Bartholomew Featherstonehaugh"},
                                 {"Given Name", "Bartholomew"},
                                 {"Surname", "Fiennes"}}),
        {"lp1.sales.corp", "Queue", 0, {}},
        {"mirror.corp", "Alias", nw::kObjectContainer | nw::kObjectAlias, {}},
        User("ghost.mirror.corp"),
        {"admin.corp", "user", 0, {}},  // base class compared without case
    };
    FileServer fs1 = Server("FS1");
    fs1.directory_connections = {{"jsmith.sales.corp", {1}}, {"jane.sales.corp", {2}},
                                 {"pat.sales.corp", {3}},    {"al.sales.corp", {4}},
                                 {"bart.sales.corp", {5}},   {"admin.corp", {6}}};
    for (uint32_t n = 1; n <= 6; ++n) fs1.stations.push_back(At(n));
    FileServer fs2 = Server("FS2");
    fs2.bindery_users = {"CAROL"};
    fs2.bindery_connections = {{"CAROL", {40}}};
    fs2.stations = {At(40)};
    fs2.directory_connections = {{"jsmith.sales.corp", {41}}};
    fs2.stations.push_back(At(41));
    w.servers = {fs1, fs2};
    return w;
}

TEST_F(NetWareTest, RefreshNamesEachStationAfterItsNdsUser) {
    netware_double::Script(Corp());
    ASSERT_EQ(InitNetWare(), 1);
    RefreshNetWareUsers();

    std::vector<std::string> users = NdsUserList();
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<std::string>{"admin.corp", "al.sales.corp", "bart.sales.corp",
                                               "jane.sales.corp", "jsmith.sales.corp", "pat.sales.corp"}))
        << "users only, the alias not walked";

    const struct {
        uint32_t station;
        const char* login;
        const char* display;
    } expected[] = {
        {1, "jsmith.sales.co", "jsmith"},       // no name attributes: the NDS name's first part
        {2, "jane.sales.corp", "Jane Smith"},   // given name and surname
        {3, "pat.sales.corp", "Pat Public"},    // the full name
        {4, "al.sales.corp", "Al"},             // the given name alone
        {5, "bart.sales.corp", "Bartholomew Fie"},
        {6, "admin.corp", "admin"},
    };
    for (const auto& e : expected) {
        const auto user = NetWareUsers().Find(StationMac(e.station));
        ASSERT_TRUE(user) << e.station;
        EXPECT_EQ(user->login, e.login);
        EXPECT_EQ(user->display, e.display);
        EXPECT_EQ(user->server, "FS1");
        EXPECT_EQ(NamedStations()[Text(StationMac(e.station))], e.display);
    }
    EXPECT_EQ(NetWareUsers().size(), 6u) << "FS2 is never scanned";
    for (const auto& n : store_.nodes()) {
        EXPECT_EQ(n.address, 0u);
        EXPECT_EQ(n.machine, "");
        EXPECT_EQ(n.hold, 0u);
        EXPECT_EQ(n.machine_level, machine_level::kNone);
        EXPECT_EQ(n.user_level, user_level::kNetWare);
        EXPECT_TRUE(n.create);
    }
    EXPECT_EQ(netware_double::Calls("NWGetConnectionHandle"), 1) << "only the first file server";
    EXPECT_EQ(netware_double::LiveContexts(), 0);
    EXPECT_EQ(netware_double::LiveBuffers(), 0);
}

TEST_F(NetWareTest, AUserAtTwoStationsNamesBothAndAZeroNodeIsPassedOver) {
    World w;
    w.tree = {Container("corp", "Organization"), User("jsmith.corp", {{"Full Name", "John Smith"}})};
    FileServer fs1 = Server("FS1");
    fs1.directory_connections = {{"jsmith.corp", {7, 8, 9, 99}}};  // 99 has no address
    fs1.stations = {At(7), Station{8, {}}, At(9)};
    w.servers = {fs1};
    w.list_part_size = 1;
    netware_double::Script(w);
    RefreshNetWareUsers();

    EXPECT_EQ(NamedStations(), (std::map<std::string, std::string>{
                                   {Text(StationMac(7)), "John Smith"}, {Text(StationMac(9)), "John Smith"}}));
    EXPECT_EQ(NetWareUsers().size(), 2u);
    EXPECT_FALSE(NetWareUsers().Find(MacAddress{}));
    EXPECT_EQ(netware_double::Calls("NWDSRead"), 1) << "the names are read once, for the first station";
}

TEST_F(NetWareTest, AServerThatCannotMapAnNdsUserHasItsBinderyScanned) {
    World w;
    w.tree = {Container("corp", "Organization"), User("jsmith.corp"), User("nobody.corp")};
    FileServer fs1 = Server("FS1");
    fs1.directory_connections = {{"jsmith.corp", {1}}};
    fs1.bindery_users = {"GUEST", "MARY", "SUPERVISOR"};
    fs1.bindery_connections = {{"MARY", {7, 8}}, {"SUPERVISOR", {}}};
    fs1.stations = {At(1), At(7), At(8)};
    w.servers = {fs1};
    netware_double::Script(w);
    RefreshNetWareUsers();

    const auto mary = NetWareUsers().Find(StationMac(8));
    ASSERT_TRUE(mary);
    EXPECT_EQ(mary->login, "MARY");
    EXPECT_EQ(mary->display, "MARY");
    EXPECT_EQ(NamedStations(), (std::map<std::string, std::string>{{Text(StationMac(1)), "jsmith"},
                                                                   {Text(StationMac(7)), "MARY"},
                                                                   {Text(StationMac(8)), "MARY"}}));
    EXPECT_EQ(netware_double::Calls("NWGetObjectConnectionNumbers"), 3) << "every bindery user asked";
}

TEST_F(NetWareTest, WithoutNdsUsersARefreshLearnsNobody) {
    World w = Corp();
    w.tree = {Container("corp", "Organization"), Container("sales.corp")};
    netware_double::Script(w);
    RefreshNetWareUsers();
    EXPECT_TRUE(NdsUserList().empty());
    EXPECT_EQ(NetWareUsers().size(), 0u);
    EXPECT_TRUE(store_.nodes().empty());
    EXPECT_EQ(netware_double::Calls("NWScanObject"), 1) << "the first file server only, no bindery scan";
}

// A directory entry without a name (found by fuzzing): as a container at the root it named the
// root again, and the walk listed it without end until the stack ran out.
TEST_F(NetWareTest, AnEntryWithoutANameIsPassedOver) {
    World w = Corp();
    w.tree.push_back(Container("", "Organization"));
    w.tree.push_back(User(""));
    w.tree.push_back(User(".corp"));
    netware_double::Script(w);
    CollectNdsUsers();
    const std::vector<std::string> users = NdsUserList();
    EXPECT_EQ(std::count(users.begin(), users.end(), "jsmith.sales.corp"), 1) << "the rest is walked once";
    EXPECT_EQ(std::count(users.begin(), users.end(), ""), 0);
    EXPECT_EQ(std::count(users.begin(), users.end(), ".corp"), 0);
    EXPECT_EQ(netware_double::LiveBuffers(), 0);
}

// A server that answers a listing with parts that hold nothing yet ask to go on (found by
// fuzzing, with parts of no entries): the walk ends instead of asking for ever.
TEST_F(NetWareTest, AListingPartWithoutEntriesEndsTheListing) {
    World w = Corp();
    w.list_part_size = 0;
    netware_double::Script(w);
    CollectNdsUsers();
    EXPECT_TRUE(NdsUserList().empty());
    EXPECT_EQ(netware_double::Calls("NWDSList"), 1);
    EXPECT_EQ(netware_double::LiveBuffers(), 0);
}

TEST_F(NetWareTest, ASetStopEventEndsARefreshAtTheNextConnection) {
    World w = Corp();
    w.servers[0].directory_connections["jsmith.sales.corp"] = {1, 2, 3};
    netware_double::Script(w);
    netware_double::OnCall([](std::string_view function) {
        if (function == "NWGetInetAddr") StopEvent().Set();
    });
    RefreshNetWareUsers();
    EXPECT_EQ(netware_double::Calls("NWGetInetAddr"), 1);
    EXPECT_TRUE(store_.nodes().empty());
    EXPECT_EQ(NetWareUsers().size(), 0u);
    EXPECT_EQ(netware_double::LiveContexts(), 0);
    EXPECT_EQ(netware_double::LiveBuffers(), 0);

    // Set before the refresh: not even the tree is walked.
    netware_double::Script(Corp());
    StopEvent().Set();
    RefreshNetWareUsers();
    EXPECT_EQ(netware_double::Calls("NWDSList"), 0);
    EXPECT_EQ(netware_double::Calls("NWScanObject"), 0);
}

TEST_F(NetWareTest, FileServersAreReachedByHandleOrAttachment) {
    World w = Corp();
    w.servers.push_back(Server("FS3"));
    w.servers[1].attached = false;
    netware_double::Script(w);

    std::vector<std::string> visited;
    auto next = [&](nw::NwConnection, const std::string& server) {
        visited.push_back(server);
        return kServerNext;
    };
    EXPECT_EQ(ForEachFileServer(next), 0);
    EXPECT_EQ(visited, (std::vector<std::string>{"FS1", "FS2", "FS3"}));
    EXPECT_EQ(netware_double::Calls("NWAttachToFileServer"), 1);

    visited.clear();
    EXPECT_EQ(ForEachFileServer([&](nw::NwConnection c, const std::string& server) {
                  visited.push_back(server);
                  return server == "FS2" ? kServerSucceeded : kServerNext;
              }),
              1);
    EXPECT_EQ(visited, (std::vector<std::string>{"FS1", "FS2"}));

    // A server that can be neither found nor attached ends the walk with 0.
    netware_double::Change([](World& world) { world.servers[1].attachable = false; });
    visited.clear();
    EXPECT_EQ(ForEachFileServer([&](nw::NwConnection, const std::string& server) {
                  visited.push_back(server);
                  return kServerSucceeded | kServerNext;
              }),
              0);
    EXPECT_EQ(visited, std::vector<std::string>{"FS1"});

    // No default connection: no server at all.
    netware_double::Change([](World& world) { world.default_connection = false; });
    visited.clear();
    EXPECT_EQ(ForEachFileServer(next), 0);
    EXPECT_TRUE(visited.empty());
}

TEST_F(NetWareTest, InitNetWareNeedsTheCallsLibraryToStart) {
    netware_double::Script(Corp());
    EXPECT_EQ(InitNetWare(), 1);
    World w = Corp();
    w.calls_init_ok = false;
    netware_double::Script(w);
    EXPECT_EQ(InitNetWare(), 0);
}

}  // namespace
}  // namespace engine::netware_test
