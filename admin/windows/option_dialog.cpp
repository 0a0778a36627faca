#include "admin/windows/option_dialog.h"

#include "admin/windows/dialog_table.h"

namespace admin {

platform::ui::DialogTemplate OptionDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_OPTIONS;
    table.caption = "Options";
    table.cx = 300;
    table.cy = 92;
    AddControl(table, ControlKind::kGroupBox, "Protocols", IDC_STATIC, 7, 4, 82, 48);
    AddControl(table, ControlKind::kCheckBox, "IPX", IDC_OPTION_IPX, 15, 18, 66, 10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kCheckBox, "Appletalk", IDC_OPTION_APPLETALK, 15, 33, 66, 10,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kGroupBox, "Monitoring", IDC_STATIC, 96, 4, 140, 82);
    AddControl(table, ControlKind::kRadioButton, "Monitor all traffic", IDC_MONITOR_ALL, 104, 18, 126, 10,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kRadioButton, "Monitor Web traffic only", IDC_MONITOR_WEB_ONLY, 104, 32, 126,
               10);
    AddControl(table, ControlKind::kCheckBox, "Monitor local traffic", IDC_MONITOR_LOCAL, 104, 52, 126, 10,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kCheckBox, "Monitor email subject lines", IDC_MONITOR_EMAIL_SUBJECT, 104, 67,
               126, 10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 243, 8, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 243, 26, 50, 14);
    return table;
}

COptionDlg::COptionDlg(const OptionValues& initial, wxWindow* owner)
    : values(initial), opened_(initial), dialog_(OptionDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog& d) {
        d.SetCheck(IDC_OPTION_IPX, values.ipx != 0 ? 1 : 0);
        d.SetCheck(IDC_OPTION_APPLETALK, values.appletalk != 0 ? 1 : 0);
        d.SetCheck(IDC_MONITOR_EMAIL_SUBJECT, values.email_subject != 0 ? 1 : 0);
        d.SetRadioIndex(IDC_MONITOR_ALL, values.web_only);
        d.SetCheck(IDC_MONITOR_LOCAL, values.include_intranet != 0 ? 1 : 0);
    };
    dialog_.on_ok = [this](platform::ui::Dialog& d) {
        values.ipx = d.GetCheck(IDC_OPTION_IPX);
        values.appletalk = d.GetCheck(IDC_OPTION_APPLETALK);
        values.email_subject = d.GetCheck(IDC_MONITOR_EMAIL_SUBJECT);
        values.web_only = d.GetRadioIndex(IDC_MONITOR_ALL);
        values.include_intranet = d.GetCheck(IDC_MONITOR_LOCAL);
        changed = values != opened_;
        return true;
    };
}

void RunOptions(wxWindow* owner) {
    COptionDlg dialog(ReadOptionValues(), owner);
    if (dialog.DoModal() == platform::ui::IDOK && dialog.changed) StoreOptionValues(dialog.values);
}

}  // namespace admin
