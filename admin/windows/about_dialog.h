#pragma once
// The About box (dialog 100 "About Vantrel Admin"): the program's name and version, its notice,
// and the acknowledgement of the web server library the system ships.

#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDC_NOTICE = 1000;
inline constexpr int IDC_VERSION = 1031;

platform::ui::DialogTemplate AboutDialogTable();

class CAdminAboutDlg {
public:
    explicit CAdminAboutDlg(wxWindow* owner = nullptr);
    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    platform::ui::Dialog dialog_;
};

}  // namespace admin
