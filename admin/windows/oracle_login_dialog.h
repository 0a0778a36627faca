#pragma once
// The Oracle Login dialog (dialog 141) over admin/oracle_login.h: it reads the stored account when
// it opens and writes it on OK; a confirmation that differs, or a write that failed, keeps it
// open. The password fields are masked.

#include <string>

#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_ORACLE_LOGIN = 141;
inline constexpr int IDC_ORACLE_USER = 1025;
inline constexpr int IDC_ORACLE_PASSWORD = 1026;
inline constexpr int IDC_ORACLE_CONFIRM = 1027;
inline constexpr int IDC_ORACLE_SERVER = 1028;

platform::ui::DialogTemplate OracleLoginDialogTable();

class COracleLoginDlg {
public:
    // `settings_file`: the file read at opening and written on OK.
    COracleLoginDlg(std::string settings_file, wxWindow* owner = nullptr);

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    std::string settings_file_;
    platform::ui::Dialog dialog_;
};

}  // namespace admin
