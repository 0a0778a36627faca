#pragma once
// Data exchange between a dialog's controls and its values, as the dialogs call it when they open
// (load: the values into the controls) and on OK (save: the controls into the values).

#include <cstdint>

#include "platform/ui/wx/wx_dialog.h"

namespace admin {

enum class Exchange { kLoad, kSave };

// A validating date edit (class control) and a time in seconds since 1970. Load: a value of 0 or
// below stands for the current time plus that many seconds; the local time goes to the control
// by VEM_SETTIME. Save: the control's date and time (VEM_GETTIME) as a local time.
void DDX_ValidateDate(platform::ui::Dialog& dialog, Exchange exchange, int id, int64_t& value);

// A list box or a combo box and the item data of its selection. Save: the selected item's data,
// or -1 without a selection. Load: selects the (last) item whose data equals the value; when none
// does, the selection stays as it was.
void DDX_ListItemData(platform::ui::Dialog& dialog, Exchange exchange, int id, std::intptr_t& value);
void DDX_ComboItemData(platform::ui::Dialog& dialog, Exchange exchange, int id, std::intptr_t& value);

}  // namespace admin
