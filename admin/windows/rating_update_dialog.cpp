#include "admin/windows/rating_update_dialog.h"

#include "admin/help_context.h"
#include "admin/rating_update_settings.h"
#include "admin/windows/data_exchange.h"
#include "admin/windows/dialog_table.h"
#include "controls/validate_edit.h"
#include "platform/ui/wx/launchers.h"

namespace admin {

platform::ui::DialogTemplate RatingUpdateDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_RATING_UPDATE;
    table.caption = "Rating Update";
    table.cx = 214;
    table.cy = 104;
    AddControl(table, ControlKind::kRadioButton, "&Disable Automatic Rating Updates", IDC_DISABLE_UPDATES, 10, 10,
               140, 10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kRadioButton, "&Enable Automatic Rating Updates", IDC_ENABLE_UPDATES, 10, 24,
               140, 10);
    AddControl(table, ControlKind::kStatic, "&Server name", IDC_STATIC, 10, 42, 100, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_UPDATE_SERVER, 10, 52, 140, 13, platform::ui::kGroupStart).limit =
        static_cast<int>(kRatingServerChars);
    AddControl(table, ControlKind::kStatic, "&Next update", IDC_STATIC, 10, 72, 100, 8);
    platform::ui::ControlTemplate& date =
        AddControl(table, ControlKind::kClass, "", IDC_NEXT_UPDATE, 10, 82, 110, 13, platform::ui::kGroupStart);
    date.class_name = controls::kValidateDateClass;
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 158, 8, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 158, 26, 50, 14);
    AddControl(table, ControlKind::kButton, "&Help", IDC_HELP_BUTTON, 158, 44, 50, 14);
    return table;
}

CRatingUpdateDlg::CRatingUpdateDlg(wxWindow* owner) : dialog_(RatingUpdateDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog&) {
        DoDataExchange(false);
        EnableFields();
    };
    dialog_.on_command = [this](platform::ui::Dialog&, int id) {
        if (id == IDC_DISABLE_UPDATES || id == IDC_ENABLE_UPDATES) EnableFields();
        if (id == IDC_HELP_BUTTON) {
            platform::ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_RATING_UPDATE, HELP_CONTEXT));
        }
    };
    dialog_.on_ok = [this](platform::ui::Dialog&) {
        DoDataExchange(true);
        return true;
    };
}

void CRatingUpdateDlg::DoDataExchange(bool save) {
    const Exchange exchange = save ? Exchange::kSave : Exchange::kLoad;
    if (save) {
        server = dialog_.GetText(IDC_UPDATE_SERVER);
        enable = dialog_.GetRadioIndex(IDC_DISABLE_UPDATES);
    } else {
        dialog_.SetText(IDC_UPDATE_SERVER, server);
        dialog_.SetRadioIndex(IDC_DISABLE_UPDATES, enable);
    }
    DDX_ValidateDate(dialog_, exchange, IDC_NEXT_UPDATE, next_update);
}

void CRatingUpdateDlg::EnableFields() {
    const bool editable = dialog_.GetCheck(IDC_DISABLE_UPDATES) != 1;
    dialog_.Enable(IDC_UPDATE_SERVER, editable);
    dialog_.Enable(IDC_NEXT_UPDATE, editable);
}

}  // namespace admin
