// Which group holds a node: machine lists, address ranges, the node-filter group first, and the
// removal of machines listed in two groups.
#include "common/user_groups/group_membership.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/user_groups/address_order.h"
#include "common/user_groups/node_address.h"
#include "common/user_groups/user_groups.h"
#include "tests/common/user_groups/program_dir_test.h"

namespace user_groups {
namespace {

// Node addresses answered from a map while it lives.
class ScopedNodeAddresses {
  public:
    explicit ScopedNodeAddresses(std::map<uint32_t, uint32_t> addresses) {
        SetNodeAddressCall([addresses = std::move(addresses)](uint32_t id) {
            const auto it = addresses.find(id);
            return it == addresses.end() ? 0u : it->second;
        });
    }
    ~ScopedNodeAddresses() { SetNodeAddressCall({}); }
};

TEST(IsUserGroupMember, MachineListsMatchTheMachineOfLocalIds) {
    const std::vector<uint32_t> members = {3, 0x80000007};
    struct Case {
        uint32_t id;
        bool member;
    };
    const Case cases[] = {
        {3, true},                                 // the machine itself
        {0x00050003, true},                        // the machine with a user
        {0x00050004, false}, {0x80000003, false},  // a remote site with the same low bits
        {0x80000007, true},                        // a remote site listed as it is
        {0x00000007, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUserGroupMember(c.id, members, false), c.member) << std::hex << c.id;
    }
}

TEST(IsUserGroupMember, RangesHoldTheirEdgesInOctetOrder) {
    ScopedNodeAddresses addresses({
        {1, StoredAddress(10, 0, 0, 1)},
        {2, StoredAddress(10, 0, 0, 20)},
        {3, StoredAddress(10, 0, 0, 21)},
        {4, StoredAddress(10, 0, 0, 0)},
        {5, StoredAddress(10, 0, 1, 255)},
        {6, StoredAddress(10, 0, 2, 0)},
        {7, StoredAddress(10, 0, 2, 5)},
        {8, StoredAddress(10, 0, 2, 6)},
        {9, StoredAddress(10, 0, 1, 249)},
        {10, StoredAddress(11, 0, 1, 0)},
    });
    const std::vector<uint32_t> small = {StoredAddress(10, 0, 0, 1), StoredAddress(10, 0, 0, 20)};
    const std::vector<uint32_t> across = {StoredAddress(10, 0, 1, 250), StoredAddress(10, 0, 2, 5)};
    struct Case {
        uint32_t id;
        const std::vector<uint32_t>* pairs;
        bool member;
    };
    const Case cases[] = {
        {1, &small, true},   {2, &small, true},    {3, &small, false},  {4, &small, false},
        {5, &across, true},  {6, &across, true},   {7, &across, true},  {8, &across, false},
        {9, &across, false}, {10, &across, false}, {11, &small, false},  // address unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUserGroupMember(c.id, *c.pairs, true), c.member) << "node " << c.id;
    }
    // A lone low end is no range.
    const std::vector<uint32_t> odd = {StoredAddress(10, 0, 0, 1)};
    EXPECT_FALSE(IsUserGroupMember(1, odd, true));
}

using GroupMembershipTest = testing::ProgramDirTest;

TEST_F(GroupMembershipTest, TheNodeFilterGroupComesFirstThenTheSmallestId) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fffffff=\r\n7fff0005=\r\n7fff0002=\r\n7fff0001=\r\n"
        "[UserGroup7fff0001]\r\nUsers=\r\nnUsers=0\r\n"
        "[UserGroup7fff0002]\r\nUsers=3,4,\r\nnUsers=2\r\n"
        "[UserGroup7fff0005]\r\nUsers=3,8,\r\nnUsers=2\r\n"
        "[UserGroup7fffffff]\r\nUsers=4,9,\r\nnUsers=2\r\n");
    EXPECT_EQ(FindUserGroup(0x00010003), 0x7FFF0002u);
    EXPECT_EQ(FindUserGroup(0x00010004), 0x7FFFFFFFu);
    EXPECT_EQ(FindUserGroup(8), 0x7FFF0005u);
    EXPECT_EQ(FindUserGroup(9), 0x7FFFFFFFu);
    EXPECT_EQ(FindUserGroup(10), 0u);
    EXPECT_EQ(FindUserGroup(0x80000003), 0u);
}

TEST_F(GroupMembershipTest, RangeGroupsAreFoundByTheNodesAddress) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fff0001=\r\n7fff0002=\r\n"
        "[UserGroup7fff0001]\r\nHasIPRange=1\r\nUsers=101a8c0,1401a8c0,\r\nnUsers=2\r\n"
        "[UserGroup7fff0002]\r\nHasIPRange=1\r\nUsers=101a8c0,ff01a8c0,\r\nnUsers=2\r\n");
    {
        ScopedNodeAddresses addresses({{0x00010003, StoredAddress(192, 168, 1, 40)}});
        EXPECT_EQ(FindUserGroup(0x00010003), 0x7FFF0002u);
        EXPECT_EQ(FindUserGroup(0x00010004), 0u);
    }
    // Until a program puts its call in force every node answers 0, which no range holds.
    EXPECT_EQ(NodeAddress(0x00010003), 0u);
    EXPECT_EQ(FindUserGroup(0x00010003), 0u);
}

TEST_F(GroupMembershipTest, DuplicatesStayOnlyInTheSmallestGroup) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fff0001=\r\n7fff0005=\r\n7fff0007=\r\n7fffffff=\r\n"
        "[UserGroup7fff0001]\r\nUsers=3,4,\r\nnUsers=2\r\n"
        "[UserGroup7fff0005]\r\nUsers=3,5,\r\nnUsers=2\r\n"
        "[UserGroup7fff0007]\r\nHasIPRange=1\r\nUsers=3,5,\r\nnUsers=2\r\n"
        "[UserGroup7fffffff]\r\nUsers=5,6,4,\r\nnUsers=3\r\n");
    EXPECT_EQ(FindUserGroup(3), 0x7FFF0001u);
    EXPECT_EQ(FindUserGroup(5), 0x7FFFFFFFu);

    EXPECT_FALSE(RemoveDuplicateGroupMembers());

    std::vector<uint32_t> members(8);
    ASSERT_EQ(GetUserGroupMembers(0x7FFF0001, members.data(), 8), 2);
    ASSERT_EQ(GetUserGroupMembers(0x7FFF0005, members.data(), 8), 1);
    EXPECT_EQ(members[0], 5u);
    ASSERT_EQ(GetUserGroupMembers(0x7FFFFFFF, members.data(), 8), 1);
    EXPECT_EQ(members[0], 6u);
    // A range group lists addresses, not machines: it is left alone.
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0007, members.data(), 8), 2);
    EXPECT_EQ(FindUserGroup(5), 0x7FFF0005u);
    EXPECT_EQ(FindUserGroup(4), 0x7FFF0001u);

    EXPECT_TRUE(RemoveDuplicateGroupMembers());
}

TEST_F(GroupMembershipTest, ALaterGroupLosingMachinesKeepsItsStoredCount) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fff0001=\r\n7fff0002=\r\n"
        "[UserGroup7fff0001]\r\nUsers=1,2,\r\nnUsers=2\r\n"
        "[UserGroup7fff0002]\r\nUsers=1,2,3,\r\nnUsers=3\r\n");
    EXPECT_FALSE(RemoveDuplicateGroupMembers());
    // Stored once per machine lost, each time with the count read back before: 3, then 2.
    EXPECT_EQ(SettingsText(),
              "[UserGroups]\r\n7fff0001=\r\n7fff0002=\r\n"
              "[UserGroup7fff0001]\r\nUsers=1,2,\r\nnUsers=2\r\n"
              "[UserGroup7fff0002]\r\nUsers=3,\r\nnUsers=2\r\n");
}

}  // namespace
}  // namespace user_groups
