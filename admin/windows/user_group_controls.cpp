#include "admin/windows/user_group_controls.h"

#include "admin/user_group_list.h"

namespace admin {

int GetControlKind(const platform::ui::Dialog& dialog, int id) {
    if (!dialog.HasControl(id)) return kOtherControl;
    return ControlClassKindOf(dialog.KindOf(id));
}

int FillUserGroupList(platform::ui::Dialog& dialog, int id) {
    const int kind = GetControlKind(dialog, id);
    if (kind != kListBoxControl && kind != kComboBoxControl) return 0;
    dialog.ResetContent(id);
    const UserGroupList groups = ReadUserGroupList();
    for (const UserGroupListEntry& group : groups.entries) {
        dialog.AddItem(id, group.name, static_cast<std::intptr_t>(group.id));
    }
    return groups.complete ? 1 : 0;
}

}  // namespace admin
