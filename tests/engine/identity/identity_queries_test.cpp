// Queries of the identity tables and what the identity exports answer.

#include <cstring>
#include <string>
#include <vector>

#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"
#include "tests/engine/identity/identity_fixture.h"
#include "tests/support/machine_root.h"

namespace identity_test {
namespace {

using engine::MachineID;
using engine::RemoteID;

class IdentityQueriesTest : public IdentityTest {
  protected:
    // Names of an ID through GetIDNames with roomy buffers.
    std::pair<std::string, std::string> Names(EndpointID id, bool* ok = nullptr) {
        char user[64] = "x";
        char machine[64] = "x";
        const bool result = tables.GetIDNames(id, user, sizeof user, machine, sizeof machine);
        if (ok != nullptr) *ok = result;
        return {user, machine};
    }
};

TEST_F(IdentityQueriesTest, NamesOfNodesWithAndWithoutNames) {
    machine_rows->Put(1, MachineRow("Local Broadcast", "255.255.255.255", "FF-FF-FF-FF-FF-FF"));
    machine_rows->Put(2, MachineRow("", "10.1.2.3", "00-A0-C9-12-34-56"));
    machine_rows->Put(3, MachineRow("PC7", "10.1.2.7", nullptr, 0x25, 1));
    machine_rows->Put(4, MachineRow("", nullptr, "00-A0-C9-00-00-04"));
    remote_rows->Put(1, RemoteRow("", Ip("8.8.8.8")));
    remote_rows->Put(2, RemoteRow("www.example.com", Ip("93.184.216.34")));
    user_rows->Put(1, UserRow("alice"));
    ASSERT_TRUE(Load());

    struct Case {
        EndpointID id;
        const char* user;
        const char* machine;
    };
    const Case cases[] = {
        {MachineID(2), "", "10.1.2.3 00A0C9123456"},
        {MachineID(3, 1), "alice", "PC7"},
        {MachineID(4), "", "00A0C9000004"},
        {RemoteID(1), "", "8.8.8.8 "},
        {RemoteID(2), "", "www.example.com"},
        {0, "", ""},
        {MachineID(9), "", ""},         // no such machine
        {engine::UserOnlyID(1), "alice", ""},
        {0x7FFF0003, "", ""},           // a group names no machine
    };
    for (const Case& c : cases) {
        bool ok = false;
        const auto [user, machine] = Names(c.id, &ok);
        EXPECT_TRUE(ok) << std::hex << c.id;
        EXPECT_EQ(user, c.user) << std::hex << c.id;
        EXPECT_EQ(machine, c.machine) << std::hex << c.id;
    }
    bool ok = true;
    Names(RemoteID(3), &ok);
    EXPECT_FALSE(ok) << "a site without a row";
    Names(engine::kNoNodeAll, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(IdentityQueriesTest, NameBuffersAreCutAndNullBuffersRefused) {
    machine_rows->Put(1, MachineRow("WORKSTATION", "10.1.2.3"));
    ASSERT_TRUE(Load());
    char user[8];
    char machine[5];
    ASSERT_TRUE(tables.GetIDNames(MachineID(1), user, sizeof user, machine, sizeof machine));
    EXPECT_STREQ(machine, "WORK");
    EXPECT_STREQ(user, "");
    EXPECT_FALSE(tables.GetIDNames(MachineID(1), nullptr, 8, machine, sizeof machine));
    EXPECT_FALSE(tables.GetIDNames(MachineID(1), user, sizeof user, nullptr, 1));
    EXPECT_TRUE(tables.GetIDNames(MachineID(1), nullptr, 0, nullptr, 0));
}

TEST_F(IdentityQueriesTest, ComplementOfAMachineListNamesTheOthersThenItsGroups) {
    for (uint32_t n = 1; n <= 10; ++n) machine_rows->Put(n, MachineRow("", nullptr, nullptr, 0, n));
    ASSERT_TRUE(Load());
    const EndpointID list[] = {MachineID(5, 2), 0x7FFF0001, RemoteID(1)};
    std::vector<EndpointID> expected;
    for (uint32_t n : {1, 2, 3, 4, 6, 7, 8, 9, 10}) expected.push_back(MachineID(n, n));
    expected.push_back(0x7FFF0001);

    std::vector<EndpointID> out_ids(16, 0);
    const size_t produced = tables.ComplementMachineList(list, 3, out_ids.data(), out_ids.size());
    ASSERT_EQ(produced, expected.size());
    out_ids.resize(produced);
    EXPECT_EQ(out_ids, expected);

    std::vector<EndpointID> small(4, 0);
    EXPECT_EQ(tables.ComplementMachineList(list, 3, small.data(), small.size()), expected.size())
        << "the count goes on past the room";
    EXPECT_EQ(small, std::vector<EndpointID>(expected.begin(), expected.begin() + 4));
}

TEST_F(IdentityQueriesTest, LocalNodeListCountsChangesAfterATimeAndSkipsTheFilterGroup) {
    machine_rows->Put(1, MachineRow("Local Broadcast", "255.255.255.255"));
    machine_rows->Put(2, MachineRow("PC2", "10.1.0.2", nullptr, 0, 4));
    machine_rows->Put(3, MachineRow("PC3", "10.1.0.3"));
    ASSERT_TRUE(Load());
    const uint32_t loaded = Now();
    AdvanceSeconds(10);
    tables.GetNodeID(Ip("10.1.0.9"), nullptr, true);  // machine 4, changed after the load

    EXPECT_EQ(tables.GetLocalNodeList(nullptr, 0, false, 0), 4);
    EXPECT_EQ(tables.GetLocalNodeList(nullptr, -1, false, loaded), 1);

    EndpointID ids[8] = {};
    ASSERT_EQ(tables.GetLocalNodeList(ids, 2, false, 0), 4);
    EXPECT_EQ(ids[0], MachineID(1));
    EXPECT_EQ(ids[1], MachineID(2, 4));
    EXPECT_EQ(ids[2], 0u) << "nothing written past the room";

    // Machine 3 is in the node-filter group of the settings file.
    test_support::ScopedMachineRoot root;
    test_support::ScopedCurrentDirectory in_program_dir(root.ProgramDir());
    ASSERT_EQ(user_groups::SetUserGroup(user_groups::NodeFilterGroup, "Filtered"), user_groups::NodeFilterGroup);
    const uint32_t members[] = {3};
    ASSERT_TRUE(user_groups::SetUserGroupMembers(user_groups::NodeFilterGroup, members));
    EXPECT_EQ(tables.GetLocalNodeList(ids, 8, true, 0), 3);
    EXPECT_EQ(ids[2], MachineID(4));
}

TEST_F(IdentityQueriesTest, AddressesOfIds) {
    machine_rows->Put(1, MachineRow("PC1", "10.1.0.1", "00-A0-C9-00-00-01"));
    machine_rows->Put(2, MachineRow("PC2"));
    remote_rows->Put(1, RemoteRow("news", 0));
    remote_rows->Put(2, RemoteRow("", Ip("8.8.8.8")));
    ASSERT_TRUE(Load());

    uint32_t address = 0;
    EXPECT_TRUE(tables.GetIPAddress(MachineID(1, 3), &address));
    EXPECT_EQ(address, Ip("10.1.0.1"));
    EXPECT_TRUE(tables.GetIPAddress(RemoteID(2), &address));
    EXPECT_EQ(address, Ip("8.8.8.8"));
    for (EndpointID id : {MachineID(2), RemoteID(1), RemoteID(3), MachineID(3), EndpointID{0},
                          engine::kNoNodeAll, EndpointID{0x7FFF0001}})
        EXPECT_FALSE(tables.GetIPAddress(id, &address)) << std::hex << id;
    EXPECT_FALSE(tables.GetIPAddress(MachineID(1), nullptr));

    EXPECT_EQ(tables.GetIDMacAddress(MachineID(1)), Mac("00-A0-C9-00-00-01"));
    EXPECT_EQ(tables.GetIDMacAddress(RemoteID(2)), MacAddress{});
    EXPECT_EQ(tables.GetMachineUserID(1), MachineID(1));
    EXPECT_EQ(tables.GetMachineUserID(3), 0u);
    EXPECT_EQ(tables.GetMachineUserID(0), 0u);
}

TEST_F(IdentityQueriesTest, MachineNamePresence) {
    machine_rows->Put(1, MachineRow("PC1"));
    machine_rows->Put(2, MachineRow(""));
    remote_rows->Put(1, RemoteRow("www.example.com", Ip("93.184.216.34")));
    remote_rows->Put(2, RemoteRow("", Ip("8.8.8.8")));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(tables.HasMachineName(MachineID(1, 5)));
    EXPECT_FALSE(tables.HasMachineName(MachineID(2)));
    EXPECT_FALSE(tables.HasMachineName(MachineID(3)));
    EXPECT_TRUE(tables.HasMachineName(RemoteID(1)));
    EXPECT_FALSE(tables.HasMachineName(RemoteID(2)));
    EXPECT_FALSE(tables.HasMachineName(0));
}

TEST_F(IdentityQueriesTest, SiteCategoryIsSetAsAUserRatingUnderTheSiteText) {
    remote_rows->Put(1, RemoteRow("www.example.com.", Ip("93.184.216.34")));
    remote_rows->Put(2, RemoteRow("", Ip("8.8.8.8")));
    ASSERT_TRUE(Load());

    EXPECT_EQ(tables.SetIDCategory(RemoteID(1), 5), 1);
    EXPECT_EQ(tables.SetIDCategory(RemoteID(2), 12), 1);  // an alias of category 3
    EXPECT_EQ(tables.SetIDCategory(MachineID(1), 5), 0);
    EXPECT_EQ(tables.SetIDCategory(RemoteID(3), 5), 0) << "no rating for a site without a row";

    const std::vector<std::pair<std::string, uint32_t>> expected = {{"www.example.com", 5},
                                                                    {"8.8.8.8", 3}};
    EXPECT_EQ(out.user_ratings, expected);
    EXPECT_EQ(tables.GetIDCategory(RemoteID(1)), 5u);
    EXPECT_EQ(tables.GetIDCategory(RemoteID(2)), 3u);
    EXPECT_EQ(tables.GetIDCategory(MachineID(1)), 0u);
    EXPECT_EQ(tables.GetIDCategory(RemoteID(0)), 0u);
    EXPECT_EQ(out.refreshed, (std::vector<EndpointID>{RemoteID(1), RemoteID(2)}));
}

}  // namespace
}  // namespace identity_test
