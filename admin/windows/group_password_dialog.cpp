#include "admin/windows/group_password_dialog.h"

#include "admin/admin_strings.h"
#include "admin/help_context.h"
#include "admin/windows/data_exchange.h"
#include "admin/windows/dialog_table.h"
#include "admin/windows/user_group_controls.h"
#include "include/password/change_password.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/message_box.h"

namespace admin {

namespace ui = platform::ui;

namespace {

constexpr char kPasswordNote[] =
    "The password you specify will protect Vantrel service from unauthorized access. The client program will "
    "ask user for the password every time it starts.Specify empty password if you don't want to use this "
    "security feature.";

}  // namespace

platform::ui::DialogTemplate GroupPasswordDialogTable() {
    using platform::ui::ControlKind;
    platform::ui::DialogTemplate table;
    table.id = IDD_GROUP_PASSWORD;
    table.caption = "Group Access Password";
    table.cx = 266;
    table.cy = 176;
    AddControl(table, ControlKind::kStatic, "Groups", IDC_STATIC, 7, 7, 110, 8);
    AddControl(table, ControlKind::kListBox, "", IDC_PASSWORD_GROUPS, 7, 17, 112, 96,
               ui::kGroupStart | ui::kVerticalScroll);
    AddControl(table, ControlKind::kStatic, "Admin Password:", IDC_STATIC, 127, 17, 74, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_ADMIN_PASSWORD, 127, 27, 74, 13, ui::kGroupStart | ui::kPassword);
    AddControl(table, ControlKind::kStatic, "New Password:", IDC_STATIC, 127, 50, 74, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_NEW_PASSWORD, 127, 60, 74, 13, ui::kGroupStart | ui::kPassword);
    AddControl(table, ControlKind::kStatic, "Verify Password:", IDC_STATIC, 127, 83, 74, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_VERIFY_PASSWORD, 127, 93, 74, 13, ui::kGroupStart | ui::kPassword);
    AddControl(table, ControlKind::kDefaultButton, "Set Password", ui::IDOK, 209, 7, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "&Close", ui::IDCANCEL, 209, 25, 50, 14);
    AddControl(table, ControlKind::kButton, "Help", IDC_PASSWORD_HELP, 209, 43, 50, 14);
    AddControl(table, ControlKind::kGroupBox, "IMPORTANT:", IDC_STATIC, 7, 120, 252, 49);
    AddControl(table, ControlKind::kStatic, kPasswordNote, IDC_STATIC, 14, 132, 238, 33);
    return table;
}

CGroupPasswordDlg::CGroupPasswordDlg(wxWindow* owner) : dialog_(GroupPasswordDialogTable(), owner) {
    dialog_.on_init = [this](ui::Dialog&) { FillList(); };
    dialog_.on_command = [this](ui::Dialog&, int id) {
        if (id == IDC_PASSWORD_GROUPS) {
            model_.Select(dialog_.GetSelection(IDC_PASSWORD_GROUPS));
            ClearFields();
        } else if (id == IDC_PASSWORD_HELP) {
            ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_GROUP_PASSWORD, HELP_CONTEXT));
        }
    };
    // "Set Password" is the default button: it never ends the dialog.
    dialog_.on_ok = [this](ui::Dialog&) {
        SetPassword();
        return false;
    };
    dialog_.on_cancel = [this](ui::Dialog&) { ClearFields(); };
}

CGroupPasswordDlg::~CGroupPasswordDlg() { model_.Clear(); }

void CGroupPasswordDlg::FillList() {
    model_.Open();
    FillUserGroupList(dialog_, IDC_PASSWORD_GROUPS);
    dialog_.InsertItem(IDC_PASSWORD_GROUPS, 0, LoadAdminString(kIdsPasswordGlobalEntry), 0);
    dialog_.InsertItem(IDC_PASSWORD_GROUPS, 0, LoadAdminString(kIdsPasswordAdminEntry),
                       static_cast<std::intptr_t>(password::kAdministratorGroup));
    dialog_.SetSelection(IDC_PASSWORD_GROUPS, -1);
    ClearFields();
}

void CGroupPasswordDlg::ClearFields() {
    model_.Clear();
    for (const int id : {IDC_ADMIN_PASSWORD, IDC_NEW_PASSWORD, IDC_VERIFY_PASSWORD}) dialog_.SetText(id, "");
}

void CGroupPasswordDlg::SetPassword() {
    std::intptr_t group = -1;
    DDX_ListItemData(dialog_, Exchange::kSave, IDC_PASSWORD_GROUPS, group);
    model_.admin_password = dialog_.GetText(IDC_ADMIN_PASSWORD);
    model_.new_password = dialog_.GetText(IDC_NEW_PASSWORD);
    model_.verify_password = dialog_.GetText(IDC_VERIFY_PASSWORD);
    const PasswordMessage message = model_.SetPassword(group);
    // The fields keep their texts for the next entry; the model's copies go at once.
    model_.Clear();
    if (!message.text.empty()) ui::MessageBox(message.text, LoadAdminString(kIdsProgramTitle), message.style);
}

}  // namespace admin
