#include <vector>

#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "tests/engine/net/subnet_test_util.h"

namespace {

using engine::SubnetTable;
using engine_test::Ip;
using engine_test::Net;

TEST(SubnetTable, FlagZeroEntriesFirstAndOthersReversedAfterThem) {
    const Subnet in[] = {Net("10.1.0.0", "255.255.0.0", 1), Net("192.168.1.0", "255.255.255.0", 0),
                         Net("10.2.0.0", "255.255.0.0", 2), Net("192.168.2.0", "255.255.255.0", 0),
                         Net("10.3.0.0", "255.255.0.0", 3)};
    SubnetTable table;
    ASSERT_TRUE(table.Set(in, 5));
    Subnet out[5];
    ASSERT_EQ(table.Get(out, 5), 5u);
    const uint32_t expected_flags[] = {0, 0, 3, 2, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i].flag, expected_flags[i]) << i;
    EXPECT_EQ(out[0].address, Ip("192.168.1.0"));
    EXPECT_EQ(out[1].address, Ip("192.168.2.0"));
}

TEST(SubnetTable, GetWithRoomForOneOfThreeCopiesOneAndCountsThree) {
    const Subnet in[] = {Net("192.168.1.0", "255.255.255.0"), Net("192.168.2.0", "255.255.255.0"),
                         Net("192.168.3.0", "255.255.255.0")};
    SubnetTable table;
    ASSERT_TRUE(table.Set(in, 3));
    Subnet out[2] = {Net("1.1.1.1", "255.255.255.255", 9), Net("1.1.1.1", "255.255.255.255", 9)};
    EXPECT_EQ(table.Get(out, 1), 3u);
    EXPECT_EQ(out[0].address, Ip("192.168.1.0"));
    EXPECT_EQ(out[1].flag, 9u);  // untouched
}

TEST(SubnetTable, EntriesThatCannotBeAllocatedLeaveTheTableEmpty) {
    const Subnet in[] = {Net("192.168.1.0", "255.255.255.0")};
    SubnetTable table;
    ASSERT_TRUE(table.Set(in, 1));
    EXPECT_FALSE(table.Set(in, SIZE_MAX / 4));  // more than any vector can hold
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.IsLocalAddress(Ip("192.168.1.5")));
}

struct AddressCase {
    const char* address;
    bool own;
    bool local;
    bool broadcast;
};

TEST(SubnetTable, LocalAndRemotePredicates) {
    const Subnet in[] = {Net("192.168.1.0", "255.255.255.0", 0), Net("10.1.0.0", "255.255.0.0", 1),
                         Net("172.16.5.5", "255.255.255.255", 0)};
    SubnetTable table;
    ASSERT_TRUE(table.Set(in, 3));
    const AddressCase cases[] = {
        {"0.0.0.0", true, true, false},
        {"255.255.255.255", true, true, false},
        {"192.168.1.7", true, true, false},
        {"192.168.1.255", true, true, true},
        {"192.168.2.1", false, false, false},
        {"10.1.2.3", false, true, false},
        {"10.1.255.255", false, true, true},
        {"10.1.2.255", false, true, false},
        {"8.8.8.8", false, false, false},
        // a single-address entry holds its node, never a broadcast address
        {"172.16.5.5", true, true, false},
    };
    for (const AddressCase& c : cases) {
        const uint32_t a = Ip(c.address);
        EXPECT_EQ(table.IsOwnNetworkAddress(a), c.own) << c.address;
        EXPECT_EQ(table.IsLocalAddress(a), c.local) << c.address;
        EXPECT_EQ(table.IsSubnetBroadcast(a), c.broadcast) << c.address;
    }
}

TEST(SubnetTable, EmptyTableKnowsOnlyTheTwoSpecialAddresses) {
    SubnetTable table;
    const AddressCase cases[] = {
        {"0.0.0.0", true, true, false},
        {"255.255.255.255", true, true, false},
        {"192.168.1.255", false, false, false},
        {"10.0.0.1", false, false, false},
    };
    for (const AddressCase& c : cases) {
        const uint32_t a = Ip(c.address);
        EXPECT_EQ(table.IsOwnNetworkAddress(a), c.own) << c.address;
        EXPECT_EQ(table.IsLocalAddress(a), c.local) << c.address;
        EXPECT_EQ(table.IsSubnetBroadcast(a), c.broadcast) << c.address;
    }
}

TEST(SubnetTable, ATestSeesEveryReplacementAndEachTableItsOwnEntries) {
    const Subnet office[] = {Net("192.168.1.0", "255.255.255.0")};
    const Subnet branch[] = {Net("10.9.0.0", "255.255.0.0")};
    SubnetTable first;
    SubnetTable second;
    ASSERT_TRUE(first.Set(office, 1));
    ASSERT_TRUE(second.Set(branch, 1));
    // One thread testing two tables in turn, and each replaced or cleared between its tests.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(first.IsLocalAddress(Ip("192.168.1.7")));
        EXPECT_FALSE(first.IsLocalAddress(Ip("10.9.1.1")));
        EXPECT_TRUE(second.IsLocalAddress(Ip("10.9.1.1")));
        EXPECT_FALSE(second.IsLocalAddress(Ip("192.168.1.7")));
    }
    ASSERT_TRUE(first.Set(branch, 1));
    EXPECT_FALSE(first.IsLocalAddress(Ip("192.168.1.7")));
    EXPECT_TRUE(first.IsLocalAddress(Ip("10.9.1.1")));
    EXPECT_TRUE(first.IsSubnetBroadcast(Ip("10.9.255.255")));
    first.Clear();
    EXPECT_FALSE(first.IsLocalAddress(Ip("10.9.1.1")));
    EXPECT_FALSE(first.IsSubnetBroadcast(Ip("10.9.255.255")));
    EXPECT_TRUE(second.IsLocalAddress(Ip("10.9.1.1")));
}

TEST(LocalAddresses, OwnAddressIsInTheListOnly) {
    engine::ResetLocalAddresses();
    EXPECT_FALSE(engine::IsOwnAddress(0));
    EXPECT_FALSE(engine::IsOwnAddress(Ip("192.168.1.7")));
    engine::SetLocalAddressList({Ip("192.168.1.7"), Ip("10.0.0.3")});
    EXPECT_TRUE(engine::IsOwnAddress(Ip("192.168.1.7")));
    EXPECT_TRUE(engine::IsOwnAddress(Ip("10.0.0.3")));
    EXPECT_FALSE(engine::IsOwnAddress(Ip("192.168.1.8")));
    engine::FreeLocalAddressList();
    EXPECT_FALSE(engine::IsOwnAddress(Ip("192.168.1.7")));
}

}  // namespace
