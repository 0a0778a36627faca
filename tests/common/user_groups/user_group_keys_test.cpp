// Group ids, member keys and machine-list reduction, without the settings file.
#include "common/user_groups/user_group_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace user_groups {
namespace {

struct IdCase {
    const char* name;
    std::vector<uint32_t> ids;
    uint32_t expected;
};

TEST(NewUserGroupId, FollowsTheHighestOrFillsTheFirstGap) {
    const IdCase cases[] = {
        {"no groups", {}, 0x7FFF0001},
        {"after the highest", {0x7FFF0001, 0x7FFF0002, 0x7FFFFFFF}, 0x7FFF0003},
        {"gap below the node filter", {0x7FFF0001, 0x7FFFFFFF}, 0x7FFF0002},
        {"never the node filter", {0x7FFF0001, 0x7FFFFFFE}, 0x7FFF0002},
        {"gap at the bottom", {0x7FFF0005, 0x7FFFFFFE}, 0x7FFF0001},
        {"up to 0x7FFFFFFE", {0x7FFF0001, 0x7FFFFFFD}, 0x7FFFFFFE},
        {"ids above the group range", {0x7FFF0001, 0x80000005}, 0x7FFF0002},
    };
    for (const IdCase& c : cases) {
        EXPECT_EQ(NewUserGroupId(c.ids), c.expected) << c.name;
    }
}

TEST(NewUserGroupId, NoneWhenEveryIdBelowTheNodeFilterIsTaken) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0x7FFF0001; id <= 0x7FFFFFFE; ++id) ids.push_back(id);
    EXPECT_EQ(NewUserGroupId(ids), 0u);
    ids.push_back(0x7FFFFFFF);
    EXPECT_EQ(NewUserGroupId(ids), 0u);
    ids.erase(ids.begin() + 0x1234);
    EXPECT_EQ(NewUserGroupId(ids), 0x7FFF1235u);
}

TEST(GroupIdsFromKeys, AscendingOnceWithoutKeysThatReadAsZero) {
    EXPECT_EQ(GroupIdsFromKeys({"7fffffff", "7FFF0002", "zz", "0", "7fff0001", "7fff0002"}),
              (std::vector<uint32_t>{0x7FFF0001, 0x7FFF0002, 0x7FFFFFFF}));
}

TEST(UserGroupKeys, NamesAreLowerCaseHexadecimal) {
    EXPECT_EQ(UserGroupSection(0x7FFF00AB), "UserGroup7fff00ab");
    EXPECT_EQ(UserGroupKey(0x7FFFFFFF), "7fffffff");
    EXPECT_EQ(MemberKeyName(0), "Users");
    EXPECT_EQ(MemberKeyName(2), "Users2");
}

TEST(ParseMemberKey, ReadsNumbersEachEndedByOneSeparator) {
    struct Case {
        const char* text;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"1,ab,1234,", {1, 0xAB, 0x1234}},
        {"1,ab,1234", {1, 0xAB, 0x1234}},
        {"FFFFFFFF;0a01000a ", {0xFFFFFFFF, 0x0A01000A}},
        {"", {}},
        {"3,,5,", {3}},
        {"123456789,", {0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        ParseMemberKey(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(FormatMemberKeys, TwoHundredPerKeyZerosLeftOut) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(FormatMemberKeys({}), (Keys{{"Users", ""}}));
    const std::vector<uint32_t> few = {3, 0, 0xAB};
    EXPECT_EQ(FormatMemberKeys(few), (Keys{{"Users", "3,ab,"}}));

    std::vector<uint32_t> many(401, 1);
    many[200] = 0x200;
    many[400] = 0;
    const Keys keys = FormatMemberKeys(many);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].second.size(), 200u * 2);
    EXPECT_EQ(keys[1].first, "Users1");
    EXPECT_EQ(keys[1].second.substr(0, 6), "200,1,");
    EXPECT_EQ(keys[2], (std::pair<std::string, std::string>{"Users2", ""}));
}

TEST(ReduceMachineMembers, CutsToMachineNumbersAndDropsRepeats) {
    std::vector<uint32_t> list = {0x00050003, 0x00070003, 0x0009, 0x00010000, 0x00020009};
    EXPECT_FALSE(ReduceMachineMembers(list));
    EXPECT_EQ(list, (std::vector<uint32_t>{3, 0, 9, 0, 0}));

    std::vector<uint32_t> distinct = {0x00050003, 4, 0, 0};
    EXPECT_TRUE(ReduceMachineMembers(distinct));
    EXPECT_EQ(distinct, (std::vector<uint32_t>{3, 4, 0, 0}));
}

}  // namespace
}  // namespace user_groups
