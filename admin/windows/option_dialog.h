#pragma once
// The Options dialog (144): the protocols the engine decodes and what it monitors. It keeps a copy
// of the values it opened with; after OK, `changed` tells whether any differs, and the caller
// stores them only then.

#include "admin/option_settings.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_OPTIONS = 144;
inline constexpr int IDC_OPTION_IPX = 1027;
inline constexpr int IDC_OPTION_APPLETALK = 1028;
inline constexpr int IDC_MONITOR_ALL = 1030;
inline constexpr int IDC_MONITOR_WEB_ONLY = 1031;
inline constexpr int IDC_MONITOR_LOCAL = 1032;
inline constexpr int IDC_MONITOR_EMAIL_SUBJECT = 1033;

platform::ui::DialogTemplate OptionDialogTable();

class COptionDlg {
public:
    explicit COptionDlg(const OptionValues& values, wxWindow* owner = nullptr);

    OptionValues values;
    bool changed = false;

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    OptionValues opened_;
    platform::ui::Dialog dialog_;
};

// Tools > Options...: the values of the Setup key into the dialog, and stored after an OK that
// changed them.
void RunOptions(wxWindow* owner);

}  // namespace admin
