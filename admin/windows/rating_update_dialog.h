#pragma once
// The Rating Update dialog (dialog 140): automatic ratings updates off or on, the update server's
// name and the time of the next update. While "Disable" is chosen the server and the date cannot
// be edited. The caller fills the three values, runs the dialog and, after OK, stores what it
// returns; the date is returned in either state, so a next update of 0 (or below) comes back as
// the time the dialog showed.

#include <cstdint>
#include <string>

#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_RATING_UPDATE = 140;
inline constexpr int IDC_DISABLE_UPDATES = 1014;
inline constexpr int IDC_ENABLE_UPDATES = 1015;
inline constexpr int IDC_UPDATE_SERVER = 1016;
inline constexpr int IDC_NEXT_UPDATE = 1017;
inline constexpr int IDC_HELP_BUTTON = 57670;

platform::ui::DialogTemplate RatingUpdateDialogTable();

class CRatingUpdateDlg {
public:
    explicit CRatingUpdateDlg(wxWindow* owner = nullptr);

    std::string server;
    int enable = 0;  // the chosen radio button: 0 disable, 1 enable, -1 none
    int64_t next_update = 0;  // seconds since 1970; 0 or below: now plus that many seconds

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    void DoDataExchange(bool save);
    void EnableFields();

    platform::ui::Dialog dialog_;
};

}  // namespace admin
