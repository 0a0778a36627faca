#pragma once
// The user groups as the program's lists show them, and the kind of a dialog's control by the
// window class it stands for.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/wx/dialog_template.h"

namespace admin {

// Kinds by window class: 1 edit, 2 list box, 3 button (push buttons, check boxes, radio buttons
// and group boxes are all of that class), 4 combo box, 5 static (texts and pictures), 0 any other.
enum ControlClassKind : int {
    kOtherControl = 0,
    kEditControl = 1,
    kListBoxControl = 2,
    kButtonControl = 3,
    kComboBoxControl = 4,
    kStaticControl = 5,
};
int ControlClassKindOf(platform::ui::ControlKind kind);

// Most characters of a group's name in a list.
inline constexpr size_t kGroupListNameChars = 63;

struct UserGroupListEntry {
    std::string name;
    uint32_t id = 0;
};

// The groups in ascending id order, each name cut to 63 characters. `complete` is false when the
// groups ran out before the count of [UserGroups] keys (a key that names no group); the list
// then holds those found.
struct UserGroupList {
    std::vector<UserGroupListEntry> entries;
    bool complete = true;
};
UserGroupList ReadUserGroupList();

}  // namespace admin
