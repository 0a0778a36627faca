// User groups in the settings file: ids, names, member keys byte for byte, deletion with the
// group's password record.
#include "common/user_groups/user_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/user_groups/program_dir_test.h"

namespace user_groups {
namespace {

using UserGroupsTest = testing::ProgramDirTest;

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

std::vector<uint32_t> Members(uint32_t id) {
    std::vector<uint32_t> members(2048);
    const int count = GetUserGroupMembers(id, members.data(), static_cast<int>(members.size()));
    members.resize(static_cast<size_t>(std::max(count, 0)));
    return members;
}

TEST_F(UserGroupsTest, NewGroupsTakeTheNextFreeId) {
    machine_root_.WriteSettings("[UserGroups]\r\n7fff0002=\r\n7fff0001=\r\n7fffffff=\r\n");
    EXPECT_EQ(SetUserGroup(0, "Third"), 0x7FFF0003u);
    EXPECT_EQ(SettingsText(),
              "[UserGroups]\r\n7fff0002=\r\n7fff0001=\r\n7fffffff=\r\n7fff0003=\r\n"
              "\r\n[UserGroup7fff0003]\r\nName=Third\r\n");

    machine_root_.WriteSettings("[UserGroups]\r\n7fff0001=\r\n7fffffff=\r\n");
    EXPECT_EQ(SetUserGroup(0, "Second"), 0x7FFF0002u);
    machine_root_.WriteSettings("[UserGroups]\r\n7fff0001=\r\n7ffffffe=\r\n");
    EXPECT_EQ(SetUserGroup(0, "Second"), 0x7FFF0002u);
    machine_root_.WriteSettings("");
    EXPECT_EQ(SetUserGroup(0, "First"), 0x7FFF0001u);
}

TEST_F(UserGroupsTest, NamesThatTheFileCannotHoldAreRefusedBeforeAnyWrite) {
    const std::string before =
        "[UserGroups]\r\n7fff0001=\r\n\r\n[UserGroup7fff0001]\r\nName=Sales\r\n";
    machine_root_.WriteSettings(before);
    EXPECT_EQ(SetUserGroup(0, "Evil\r\n[UserGroup7fff0001]"), 0u);
    EXPECT_EQ(SetUserGroup(0, "Line\nbreak"), 0u);
    EXPECT_EQ(SetUserGroup(0x7FFF0001, "Carriage\rreturn"), 0u);
    EXPECT_EQ(SetUserGroup(0, nullptr), 0u);
    EXPECT_EQ(SettingsText(), before);
    EXPECT_EQ(GetUserGroupCount(), 1);
}

TEST_F(UserGroupsTest, SetUserGroupRenamesAGivenId) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fff0001=\r\n\r\n[UserGroup7fff0001]\r\nName=Sales\r\n");
    EXPECT_EQ(SetUserGroup(0x7FFF0001, "Marketing"), 0x7FFF0001u);
    char name[64];
    ASSERT_TRUE(GetUserGroupName(0x7FFF0001, name, sizeof name));
    EXPECT_STREQ(name, "Marketing");
    EXPECT_EQ(GetUserGroupCount(), 1);
}

TEST_F(UserGroupsTest, GroupNamesAreCutToTheBuffer) {
    machine_root_.WriteSettings("[UserGroup7fff0001]\r\nName=Accounting\r\n");
    char name[8] = "xxxxxxx";
    ASSERT_TRUE(GetUserGroupName(0x7FFF0001, name, 5));
    EXPECT_STREQ(name, "Acco");
    ASSERT_TRUE(GetUserGroupName(0x7FFF0002, name, sizeof name));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(GetUserGroupName(0, name, sizeof name));
    EXPECT_FALSE(GetUserGroupName(0x7FFF0001, nullptr, 8));
    EXPECT_FALSE(GetUserGroupName(0x7FFF0001, name, 0));
}

TEST_F(UserGroupsTest, GroupsAreWalkedInAscendingIdOrder) {
    machine_root_.WriteSettings("[UserGroups]\r\n7fffffff=\r\n7fff0003=\r\n7fff0001=\r\n");
    EXPECT_EQ(GetUserGroupCount(), 3);
    std::vector<uint32_t> walked;
    uint32_t id = 0;
    while (GetNextUserGroup(&id)) walked.push_back(id);
    EXPECT_EQ(walked, (std::vector<uint32_t>{0x7FFF0001, 0x7FFF0003, 0x7FFFFFFF}));
    EXPECT_EQ(id, 0x7FFFFFFFu);

    machine_root_.WriteSettings("");
    id = 0;
    EXPECT_FALSE(GetNextUserGroup(&id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetUserGroupCount(), 0);
}

TEST_F(UserGroupsTest, MembersAreWrittenTwoHundredPerKey) {
    const std::string head = "[UserGroup7fff0001]\r\nName=Big\r\nHasIPRange=0\r\n";
    machine_root_.WriteSettings(head);
    std::vector<uint32_t> members;
    for (uint32_t m = 1; m <= 450; ++m) members.push_back(0x00020000 | m);
    EXPECT_TRUE(SetUserGroupMembers(0x7FFF0001, members));

    std::string users[3];
    for (uint32_t m = 1; m <= 450; ++m) users[(m - 1) / 200] += Hex(m) + ",";
    EXPECT_EQ(SettingsText(), head + "Users=" + users[0] + "\r\nUsers1=" + users[1] +
                                  "\r\nUsers2=" + users[2] + "\r\nnUsers=450\r\n");
    EXPECT_EQ(users[0].substr(0, 4), "1,2,");
    EXPECT_EQ(users[2].substr(users[2].size() - 8), "1c1,1c2,");

    std::vector<uint32_t> machines;
    for (uint32_t m = 1; m <= 450; ++m) machines.push_back(m);
    EXPECT_EQ(Members(0x7FFF0001), machines);
}

TEST_F(UserGroupsTest, RepeatedMachinesAreStoredOnceAndReported) {
    machine_root_.WriteSettings("[UserGroup7fff0001]\r\nName=Dup\r\n");
    const std::vector<uint32_t> members = {0x00050003, 0x00070003};
    EXPECT_FALSE(SetUserGroupMembers(0x7FFF0001, members));
    EXPECT_EQ(SettingsText(), "[UserGroup7fff0001]\r\nName=Dup\r\nUsers=3,\r\nnUsers=2\r\n");
    EXPECT_EQ(Members(0x7FFF0001), (std::vector<uint32_t>{3}));
    // Without a buffer the stored count is answered as it stands.
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0001, nullptr, 0), 2);
}

TEST_F(UserGroupsTest, RangeMembersAreStoredAsGiven) {
    machine_root_.WriteSettings("[UserGroup7fff0001]\r\nName=Net\r\nHasIPRange=1\r\n");
    const std::vector<uint32_t> pairs = {0x0100000A, 0x1400000A, 0x0100000A, 0x1400000A};
    EXPECT_TRUE(SetUserGroupMembers(0x7FFF0001, pairs));
    EXPECT_EQ(SettingsText(),
              "[UserGroup7fff0001]\r\nName=Net\r\nHasIPRange=1\r\n"
              "Users=100000a,1400000a,100000a,1400000a,\r\nnUsers=4\r\n");
    EXPECT_EQ(Members(0x7FFF0001), pairs);
}

TEST_F(UserGroupsTest, AnEmptyListWritesAnEmptyUsersKey) {
    machine_root_.WriteSettings("[UserGroup7fff0001]\r\nUsers=1,2,\r\nnUsers=2\r\n");
    EXPECT_TRUE(SetUserGroupMembers(0x7FFF0001, {}));
    EXPECT_EQ(SettingsText(), "[UserGroup7fff0001]\r\nUsers=\r\nnUsers=0\r\n");
    EXPECT_FALSE(SetUserGroupMembers(0, {}));
}

TEST_F(UserGroupsTest, MemberReadsCountEverythingAndStoreWhatFits) {
    machine_root_.WriteSettings(
        "[UserGroup7fff0001]\r\nUsers=1,2,3,4,5,\r\nnUsers=0\r\n"
        "[UserGroup7fff0002]\r\nUsers=1,2,\r\nUsers1=3,\r\nUsers2=9,\r\nnUsers=201\r\n"
        "[UserGroup7fff0003]\r\nUsers=7,\r\nnUsers=-5\r\n");
    uint32_t buffer[3] = {};
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0001, buffer, 3), 5);
    EXPECT_EQ(buffer[2], 3u);
    // nUsers 0 (or less) gives no count, so the members are counted.
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0001, nullptr, 0), 5);
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0003, nullptr, 0), 1);
    // Only the keys that nUsers calls for are read.
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0002, buffer, 3), 3);
    EXPECT_EQ(GetUserGroupMembers(0x7FFF0002, nullptr, 0), 201);
    EXPECT_EQ(GetUserGroupMembers(0, buffer, 3), 0);
}

TEST_F(UserGroupsTest, TheRangeFlagIsWrittenAsOneOrZero) {
    machine_root_.WriteSettings("");
    EXPECT_EQ(UserGroupHasIPRange(0x7FFF0001), 0);
    EXPECT_TRUE(SetUserGroupHasIPRange(0x7FFF0001, 5));
    EXPECT_EQ(SettingsText(), "[UserGroup7fff0001]\r\nHasIPRange=1\r\n");
    EXPECT_EQ(UserGroupHasIPRange(0x7FFF0001), 1);
    EXPECT_TRUE(SetUserGroupHasIPRange(0x7FFF0001, 0));
    EXPECT_EQ(UserGroupHasIPRange(0x7FFF0001), 0);
    EXPECT_FALSE(SetUserGroupHasIPRange(0, 1));
    EXPECT_EQ(UserGroupHasIPRange(0), 0);
}

// vtldbase.vrt: 12-byte records {u32 group, u32 digest low, u32 digest high}, little-endian.
std::string PasswordRecord(uint32_t group, uint32_t low, uint32_t high) {
    std::string bytes;
    for (const uint32_t v : {group, low, high}) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    }
    return bytes;
}

TEST_F(UserGroupsTest, DeletingAGroupFreesItsPasswordRecordInPlace) {
    machine_root_.WriteSettings(
        "[UserGroups]\r\n7fff0001=\r\n7fff0002=\r\n\r\n"
        "[UserGroup7fff0001]\r\nName=Keep\r\n\r\n"
        "[UserGroup7fff0002]\r\nName=Gone\r\nUsers=3,\r\nnUsers=1\r\n");
    const std::string vrt = PasswordRecord(0, 0x11111111, 0x22222222) +
                            PasswordRecord(0x7FFF0002, 0x33333333, 0x44444444) +
                            PasswordRecord(0x7FFF0001, 0x55555555, 0x66666666);
    machine_root_.WriteProgramFile("vtldbase.vrt", vrt);

    EXPECT_TRUE(DeleteUserGroup(0x7FFF0002));
    EXPECT_EQ(SettingsText(),
              "[UserGroups]\r\n7fff0001=\r\n\r\n[UserGroup7fff0001]\r\nName=Keep\r\n\r\n");
    EXPECT_EQ(test_support::ReadFile(machine_root_.ProgramDir() + "/vtldbase.vrt"),
              PasswordRecord(0, 0x11111111, 0x22222222) +
                  PasswordRecord(0xFFFFFFFF, 0x33333333, 0x44444444) +
                  PasswordRecord(0x7FFF0001, 0x55555555, 0x66666666));

    // A group without a record is deleted all the same.
    EXPECT_TRUE(DeleteUserGroup(0x7FFF0001));
    EXPECT_EQ(GetUserGroupCount(), 0);
}

TEST_F(UserGroupsTest, IdZeroIsNoGroupAndKeepsTheReadOnlyPassword) {
    machine_root_.WriteSettings("[UserGroups]\r\n7fff0001=\r\n");
    const std::string vrt = PasswordRecord(0, 0x11111111, 0x22222222);
    machine_root_.WriteProgramFile("vtldbase.vrt", vrt);
    EXPECT_FALSE(DeleteUserGroup(0));
    EXPECT_EQ(test_support::ReadFile(machine_root_.ProgramDir() + "/vtldbase.vrt"), vrt);
    EXPECT_EQ(SettingsText(), "[UserGroups]\r\n7fff0001=\r\n");
}

TEST_F(UserGroupsTest, ADamagedPasswordFileFailsTheDeletion) {
    machine_root_.WriteSettings("[UserGroups]\r\n7fff0001=\r\n");
    machine_root_.WriteProgramFile("vtldbase.vrt", PasswordRecord(0, 1, 2) + "\x01\x02");
    EXPECT_FALSE(DeleteUserGroup(0x7FFF0001));
    EXPECT_EQ(GetUserGroupCount(), 0);
}

}  // namespace
}  // namespace user_groups
