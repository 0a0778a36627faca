// Range groups find a machine by the address the engine's identity tables hold for it, once the
// engine has put its call in force as its start does.
#include <gtest/gtest.h>

#include "common/user_groups/group_membership.h"
#include "common/user_groups/node_address.h"
#include "engine/groups/node_addresses.h"
#include "engine/identity/endpoint_id.h"
#include "engine/identity/identity_tables.h"
#include "tests/engine/identity/identity_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using identity_test::Ip;
using identity_test::MachineRow;

class GroupNodeAddressTest : public identity_test::IdentityTest {
  protected:
    void SetUp() override {
        IdentityTest::SetUp();
        engine::ResetIdentities();
        engine::UseIdentityAddressesForGroups();
    }
    void TearDown() override {
        user_groups::SetNodeAddressCall({});
        engine::ResetIdentities();
        IdentityTest::TearDown();
    }

    test_support::ScopedCurrentDirectory current_directory_{dir_.Path()};
};

TEST_F(GroupNodeAddressTest, RangeGroupsAskTheEnginesIdentityTables) {
    machine_rows->Put(1, MachineRow("Local Broadcast", "255.255.255.255", "FF-FF-FF-FF-FF-FF"));
    machine_rows->Put(2, MachineRow("PC2", "10.1.2.3"));
    machine_rows->Put(3, MachineRow("PC3", "10.1.9.9"));
    machine_rows->Put(4, MachineRow("PC4"));  // no address known
    ASSERT_TRUE(engine::Identities().LoadIDTables(dir_.Path(), false));

    dir_.WriteFile("vtldata.ini",
                   "[UserGroups]\r\n7fff0001=\r\n"
                   "[UserGroup7fff0001]\r\nName=Net\r\nHasIPRange=1\r\n"
                   "Users=2010a,ff02010a,\r\nnUsers=2\r\n");  // 10.1.2.0 - 10.1.2.255

    EXPECT_EQ(user_groups::FindUserGroup(engine::MachineID(2)), 0x7FFF0001u);
    EXPECT_EQ(user_groups::FindUserGroup(engine::MachineID(3)), 0u);
    EXPECT_EQ(user_groups::FindUserGroup(engine::MachineID(4)), 0u);
    EXPECT_EQ(user_groups::FindUserGroup(engine::MachineID(9)), 0u);  // no such machine
    EXPECT_EQ(Ip("10.1.2.3"), engine::Identities().GetIDAddress(engine::MachineID(2)));
}

}  // namespace
