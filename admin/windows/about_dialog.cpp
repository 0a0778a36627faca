#include "admin/windows/about_dialog.h"

#include "admin/admin_strings.h"
#include "admin/program_version.h"
#include "admin/windows/dialog_table.h"

namespace admin {

platform::ui::DialogTemplate AboutDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_ABOUTBOX;
    table.caption = "About Vantrel Admin";
    table.cx = 230;
    table.cy = 84;
    AddControl(table, ControlKind::kStatic, "Vantrel Admin %s", IDC_VERSION, 10, 10, 150, 9);
    AddControl(table, ControlKind::kStatic, "", IDC_NOTICE, 10, 24, 210, 20);
    AddControl(table, ControlKind::kStatic, LoadAdminString(kIdsAboutAcknowledgement), IDC_STATIC, 10, 50, 210, 26);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 170, 8, 50, 14, platform::ui::kGroupStart);
    return table;
}

CAdminAboutDlg::CAdminAboutDlg(wxWindow* owner) : dialog_(AboutDialogTable(), owner) {
    dialog_.on_init = [](platform::ui::Dialog& d) {
        const auto stamp = ProgramVersion();
        d.SetText(IDC_VERSION, FillPrintfInserts(d.Table().controls.front().text, {VersionText(stamp)}));
        d.SetText(IDC_NOTICE, AdminStringWith(kIdsAboutNotice, {ReleaseText(stamp)}));
    };
}

}  // namespace admin
