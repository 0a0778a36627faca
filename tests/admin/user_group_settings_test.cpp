// The user groups as vradmin's build holds them: the shared module's member keys byte for byte,
// no node in a range group (the program knows no machine's address), the kind of a control by
// its window class, and the group list the dialogs fill.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/user_group_list.h"
#include "common/user_groups/address_order.h"
#include "common/user_groups/group_membership.h"
#include "common/user_groups/user_group_keys.h"
#include "common/user_groups/user_groups.h"
#include "tests/admin/admin_fixture.h"

namespace admin_test {
namespace {

using ::testing::HasSubstr;
namespace ug = user_groups;

class UserGroupSettingsTest : public AdminTest {
protected:
    std::string Settings() const { return test_support::ReadFile(machine_root_.SettingsFile()); }
};

// "%x," for each of the members first..last.
std::string MemberText(uint32_t first, uint32_t last) {
    std::string text;
    char item[16];
    for (uint32_t m = first; m <= last; ++m) {
        std::snprintf(item, sizeof item, "%x,", m);
        text += item;
    }
    return text;
}

TEST_F(UserGroupSettingsTest, four_hundred_fifty_members_are_written_200_to_a_key_and_read_back) {
    const uint32_t group = ug::SetUserGroup(0, "Sales");
    ASSERT_EQ(group, ug::kFirstUserGroup);
    std::vector<uint32_t> members;
    for (uint32_t m = 1; m <= 450; ++m) members.push_back(m);
    EXPECT_TRUE(ug::SetUserGroupMembers(group, members));

    const std::string text = Settings();
    EXPECT_THAT(text, HasSubstr("[UserGroups]\r\n7fff0001=\r\n"));
    EXPECT_THAT(text, HasSubstr("[UserGroup7fff0001]\r\nName=Sales\r\n"));
    EXPECT_THAT(text, HasSubstr("\nUsers=" + MemberText(1, 200) + "\r\n"));
    EXPECT_THAT(text, HasSubstr("\nUsers1=" + MemberText(201, 400) + "\r\n"));
    EXPECT_THAT(text, HasSubstr("\nUsers2=" + MemberText(401, 450) + "\r\n"));
    EXPECT_THAT(text, HasSubstr("\nnUsers=450\r\n"));

    std::vector<uint32_t> back(500);
    EXPECT_EQ(ug::GetUserGroupMembers(group, back.data(), 500), 450);
    back.resize(450);
    EXPECT_EQ(back, members);
    EXPECT_EQ(ug::GetUserGroupMembers(group, nullptr, 0), 450);
}

TEST_F(UserGroupSettingsTest, a_range_group_never_holds_a_machine_here) {
    const uint32_t lab = ug::SetUserGroup(0, "Lab");
    ASSERT_TRUE(ug::SetUserGroupHasIPRange(lab, 1));
    const std::vector<uint32_t> pairs = {ug::StoredAddress(0, 0, 0, 1), ug::StoredAddress(255, 255, 255, 254)};
    ASSERT_TRUE(ug::SetUserGroupMembers(lab, pairs));
    const uint32_t plain = ug::SetUserGroup(0, "Office");
    ASSERT_TRUE(ug::SetUserGroupMembers(plain, std::vector<uint32_t>{7}));

    for (const uint32_t machine : {1u, 7u, 0x10007u, 300u}) {
        EXPECT_FALSE(ug::IsUserGroupMember(machine, pairs, true)) << machine;
    }
    EXPECT_EQ(ug::FindUserGroup(5), 0u);
    EXPECT_EQ(ug::FindUserGroup(7), plain);
    EXPECT_EQ(ug::FindUserGroup(0x00030007), plain);  // a user on machine 7
}

TEST(ControlClassKind, each_control_counts_as_the_window_class_it_stands_for) {
    using platform::ui::ControlKind;
    const struct {
        ControlKind kind;
        int expected;
    } cases[] = {
        {ControlKind::kEdit, 1},           {ControlKind::kListBox, 2},      {ControlKind::kCheckList, 2},
        {ControlKind::kButton, 3},         {ControlKind::kDefaultButton, 3}, {ControlKind::kCheckBox, 3},
        {ControlKind::kRadioButton, 3},    {ControlKind::kGroupBox, 3},     {ControlKind::kComboBox, 4},
        {ControlKind::kComboEdit, 4},      {ControlKind::kStatic, 5},       {ControlKind::kPicture, 5},
        {ControlKind::kListControl, 0},    {ControlKind::kTreeControl, 0},  {ControlKind::kProgressBar, 0},
        {ControlKind::kClass, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(admin::ControlClassKindOf(c.kind), c.expected) << static_cast<int>(c.kind);
}

TEST_F(UserGroupSettingsTest, the_group_list_runs_in_id_order_with_names_cut_to_63) {
    const std::string long_name(70, 'n');
    machine_root_.WriteSettings(
        "[UserGroups]\n7fff0003=\n7fff0001=\n\n"
        "[UserGroup7fff0003]\nName=" + long_name + "\n\n[UserGroup7fff0001]\nName=First\n");
    admin::UserGroupList list = admin::ReadUserGroupList();
    EXPECT_TRUE(list.complete);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].name, "First");
    EXPECT_EQ(list.entries[0].id, 0x7FFF0001u);
    EXPECT_EQ(list.entries[1].name, std::string(63, 'n'));
    EXPECT_EQ(list.entries[1].id, 0x7FFF0003u);

    // A key that names no group: the groups run out before the count of keys.
    machine_root_.WriteSettings("[UserGroups]\n7fff0001=\nnone=\n\n[UserGroup7fff0001]\nName=First\n");
    list = admin::ReadUserGroupList();
    EXPECT_FALSE(list.complete);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, "First");
}

}  // namespace
}  // namespace admin_test
