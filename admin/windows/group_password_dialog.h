#pragma once
// The Group Access Password dialog (dialog 139): the list of whose password is set (the
// administrator, the global read-only access, the groups), the administrator password, the new
// password and its verification, all three masked. "Set Password" sets it and leaves the dialog
// open for the next; "&Close" ends it. The work is GroupPasswordModel's; this is its window.

#include <cstdint>

#include "admin/group_password_model.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_GROUP_PASSWORD = 139;
inline constexpr int IDC_PASSWORD_GROUPS = 1013;
inline constexpr int IDC_NEW_PASSWORD = 1135;
inline constexpr int IDC_VERIFY_PASSWORD = 1136;
inline constexpr int IDC_ADMIN_PASSWORD = 1137;
inline constexpr int IDC_PASSWORD_HELP = 57670;

platform::ui::DialogTemplate GroupPasswordDialogTable();

class CGroupPasswordDlg {
public:
    explicit CGroupPasswordDlg(wxWindow* owner = nullptr);
    ~CGroupPasswordDlg();

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    GroupPasswordModel& model() { return model_; }

private:
    void FillList();
    void ClearFields();
    void SetPassword();

    GroupPasswordModel model_;
    platform::ui::Dialog dialog_;
};

}  // namespace admin
