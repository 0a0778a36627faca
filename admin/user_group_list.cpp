#include "admin/user_group_list.h"

#include <array>

#include "common/user_groups/user_groups.h"

namespace admin {

int ControlClassKindOf(platform::ui::ControlKind kind) {
    using platform::ui::ControlKind;
    switch (kind) {
        case ControlKind::kEdit: return kEditControl;
        case ControlKind::kListBox:
        case ControlKind::kCheckList: return kListBoxControl;
        case ControlKind::kButton:
        case ControlKind::kDefaultButton:
        case ControlKind::kCheckBox:
        case ControlKind::kThreeStateCheckBox:
        case ControlKind::kRadioButton:
        case ControlKind::kGroupBox: return kButtonControl;
        case ControlKind::kComboBox:
        case ControlKind::kComboEdit: return kComboBoxControl;
        case ControlKind::kStatic:
        case ControlKind::kPicture: return kStaticControl;
        default: return kOtherControl;
    }
}

UserGroupList ReadUserGroupList() {
    UserGroupList list;
    const int count = user_groups::GetUserGroupCount();
    uint32_t id = 0;
    for (int i = 0; i < count; ++i) {
        if (!user_groups::GetNextUserGroup(&id)) {
            list.complete = false;
            break;
        }
        std::array<char, kGroupListNameChars + 1> name{};
        user_groups::GetUserGroupName(id, name.data(), static_cast<int>(name.size()));
        list.entries.push_back({std::string(name.data()), id});
    }
    return list;
}

}  // namespace admin
