#include "admin/windows/data_exchange.h"

#include <ctime>

#include "admin/date_fields.h"
#include "controls/validate_edit.h"
#include "platform/ui/window.h"

namespace admin {
namespace {

void ExchangeItemData(platform::ui::Dialog& dialog, Exchange exchange, int id, std::intptr_t& value) {
    if (exchange == Exchange::kSave) {
        const int selected = dialog.GetSelection(id);
        value = selected < 0 ? -1 : dialog.ItemData(id, selected);
        return;
    }
    for (int i = dialog.ItemCount(id) - 1; i >= 0; --i) {
        if (dialog.ItemData(id, i) == value) {
            dialog.SetSelection(id, i);
            return;
        }
    }
}

}  // namespace

void DDX_ValidateDate(platform::ui::Dialog& dialog, Exchange exchange, int id, int64_t& value) {
    platform::ui::HWND edit = dialog.CoreWindowOf(id);
    if (edit == nullptr) return;
    if (exchange == Exchange::kSave) {
        int fields[7] = {};
        platform::ui::SendMessage(edit, controls::VEM_GETTIME, 0, reinterpret_cast<platform::ui::LPARAM>(fields));
        value = DateEditSavedTime(fields);
        return;
    }
    std::tm local = DateEditLoadTime(value);
    platform::ui::SendMessage(edit, controls::VEM_SETTIME, 0, reinterpret_cast<platform::ui::LPARAM>(&local));
}

void DDX_ListItemData(platform::ui::Dialog& dialog, Exchange exchange, int id, std::intptr_t& value) {
    ExchangeItemData(dialog, exchange, id, value);
}

void DDX_ComboItemData(platform::ui::Dialog& dialog, Exchange exchange, int id, std::intptr_t& value) {
    ExchangeItemData(dialog, exchange, id, value);
}

}  // namespace admin
