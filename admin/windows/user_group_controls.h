#pragma once
// The user groups in a dialog's controls.

#include "platform/ui/wx/wx_dialog.h"

namespace admin {

// The kind of control `id` by its window class (user_group_list.h): 1 edit, 2 list box,
// 3 button, 4 combo box, 5 static; 0 for another class or no such control.
int GetControlKind(const platform::ui::Dialog& dialog, int id);

// Fills a list box or a combo box with the groups in ascending id order, each name (at most 63
// characters) with the group id as its item data. 1; 0 when the control is of another kind
// (nothing changed) or when the groups ran out before their count (the list holds those found).
int FillUserGroupList(platform::ui::Dialog& dialog, int id);

}  // namespace admin
