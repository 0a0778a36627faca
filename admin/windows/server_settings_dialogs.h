#pragma once
// The Web Server Configuration dialog (138) and the Email Logon Configuration dialog (133): each
// reads its three keys of the settings file as it opens, centred over its owner, and writes them
// with OK. A write that fails shows why and keeps the dialog open with what was entered; Cancel
// writes nothing.

#include <string>

#include "admin/server_settings.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_WEB_SERVER = 138;
inline constexpr int IDC_RUN_WEB_SERVER = 1011;
inline constexpr int IDC_WEB_SERVER_PORT = 1012;
inline constexpr int IDC_WEB_SERVER_NAME = 1013;

inline constexpr int IDD_EMAIL_LOGON = 133;
inline constexpr int IDC_MAIL_SERVER = 1000;
inline constexpr int IDC_ADMIN_EMAIL = 1001;
inline constexpr int IDC_RETURN_RECEIPT = 1011;

platform::ui::DialogTemplate WebServerDialogTable();
platform::ui::DialogTemplate EmailLogonDialogTable();

class CWebServerDlg {
public:
    explicit CWebServerDlg(wxWindow* owner = nullptr, std::string settings_file = kEngineSettingsFile);

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    const WebServerSettings& settings() const { return settings_; }

private:
    std::string settings_file_;
    WebServerSettings settings_;
    platform::ui::Dialog dialog_;
};

class CEmailLogonDlg {
public:
    explicit CEmailLogonDlg(wxWindow* owner = nullptr, std::string settings_file = kEngineSettingsFile);

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    const EmailSettings& settings() const { return settings_; }

private:
    std::string settings_file_;
    EmailSettings settings_;
    platform::ui::Dialog dialog_;
};

}  // namespace admin
