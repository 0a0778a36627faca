#include "admin/windows/server_settings_dialogs.h"

#include "admin/windows/dialog_table.h"
#include "platform/ui/wx/validation.h"

namespace admin {
namespace {

using platform::ui::ControlKind;

// The framework's check of a text field's length on save.
bool ServerTextFits(platform::ui::Dialog& d, int id, const std::string& text) {
    if (std::optional<std::string> too_long = platform::ui::CheckMaxChars(text, kServerSettingChars)) {
        return d.ValidationFailed(id, *too_long);
    }
    return true;
}

}  // namespace

platform::ui::DialogTemplate WebServerDialogTable() {
    platform::ui::DialogTemplate table;
    table.id = IDD_WEB_SERVER;
    table.caption = "Web Server Configuration";
    table.cx = 250;
    table.cy = 66;
    AddControl(table, ControlKind::kCheckBox, "Launch Web server automatically ", IDC_RUN_WEB_SERVER, 8, 9, 170,
               10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kStatic, "Server &Name", IDC_STATIC, 8, 28, 50, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_WEB_SERVER_NAME, 62, 26, 120, 13, platform::ui::kGroupStart)
        .limit = static_cast<int>(kServerSettingChars);
    AddControl(table, ControlKind::kStatic, "Server &Port", IDC_STATIC, 8, 47, 50, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_WEB_SERVER_PORT, 62, 45, 40, 13, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 192, 8, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 192, 26, 50, 14);
    return table;
}

platform::ui::DialogTemplate EmailLogonDialogTable() {
    platform::ui::DialogTemplate table;
    table.id = IDD_EMAIL_LOGON;
    table.caption = "Email Logon Configuration";
    table.cx = 280;
    table.cy = 66;
    AddControl(table, ControlKind::kStatic, "SMTP Mail Server IP", IDC_STATIC, 8, 10, 76, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_MAIL_SERVER, 86, 8, 126, 13, platform::ui::kGroupStart).limit =
        static_cast<int>(kServerSettingChars);
    AddControl(table, ControlKind::kStatic, "Admin Email Address", IDC_STATIC, 8, 29, 76, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_ADMIN_EMAIL, 86, 27, 126, 13, platform::ui::kGroupStart).limit =
        static_cast<int>(kServerSettingChars);
    AddControl(table, ControlKind::kCheckBox, "Return receipt on each delivered email.", IDC_RETURN_RECEIPT, 8, 48,
               200, 10, platform::ui::kGroupStart);
    AddControl(table, ControlKind::kDefaultButton, "OK", platform::ui::IDOK, 222, 8, 50, 14,
               platform::ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", platform::ui::IDCANCEL, 222, 26, 50, 14);
    return table;
}

CWebServerDlg::CWebServerDlg(wxWindow* owner, std::string settings_file)
    : settings_file_(std::move(settings_file)), dialog_(WebServerDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog& d) {
        settings_ = ReadWebServerSettings(settings_file_);
        d.SetCheck(IDC_RUN_WEB_SERVER, settings_.run_apache != 0 ? 1 : 0);
        d.SetText(IDC_WEB_SERVER_NAME, settings_.server_name);
        d.SetText(IDC_WEB_SERVER_PORT, std::to_string(settings_.port));
    };
    dialog_.on_ok = [this](platform::ui::Dialog& d) {
        WebServerSettings entered;
        entered.run_apache = d.GetCheck(IDC_RUN_WEB_SERVER) == 1 ? 1 : 0;
        entered.server_name = d.GetText(IDC_WEB_SERVER_NAME);
        if (!ServerTextFits(d, IDC_WEB_SERVER_NAME, entered.server_name)) return false;
        if (std::optional<std::string> problem = ParsePortField(d.GetText(IDC_WEB_SERVER_PORT), &entered.port)) {
            return d.ValidationFailed(IDC_WEB_SERVER_PORT, *problem);
        }
        const platform::fs::Error written = WriteWebServerSettings(entered, settings_file_);
        if (!platform::fs::Succeeded(written)) {
            ShowSettingsNotStored(settings_file_, written);
            return false;
        }
        settings_ = entered;
        return true;
    };
}

CEmailLogonDlg::CEmailLogonDlg(wxWindow* owner, std::string settings_file)
    : settings_file_(std::move(settings_file)), dialog_(EmailLogonDialogTable(), owner) {
    dialog_.on_init = [this](platform::ui::Dialog& d) {
        settings_ = ReadEmailSettings(settings_file_);
        d.SetText(IDC_MAIL_SERVER, settings_.mail_server);
        d.SetText(IDC_ADMIN_EMAIL, settings_.admin_email);
        d.SetCheck(IDC_RETURN_RECEIPT, settings_.return_receipt != 0 ? 1 : 0);
    };
    dialog_.on_ok = [this](platform::ui::Dialog& d) {
        EmailSettings entered;
        entered.mail_server = d.GetText(IDC_MAIL_SERVER);
        if (!ServerTextFits(d, IDC_MAIL_SERVER, entered.mail_server)) return false;
        entered.admin_email = d.GetText(IDC_ADMIN_EMAIL);
        if (!ServerTextFits(d, IDC_ADMIN_EMAIL, entered.admin_email)) return false;
        entered.return_receipt = d.GetCheck(IDC_RETURN_RECEIPT) == 1 ? 1 : 0;
        const platform::fs::Error written = WriteEmailSettings(entered, settings_file_);
        if (!platform::fs::Succeeded(written)) {
            ShowSettingsNotStored(settings_file_, written);
            return false;
        }
        settings_ = entered;
        return true;
    };
}

}  // namespace admin
