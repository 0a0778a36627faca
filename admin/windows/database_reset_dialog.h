#pragma once
// The Database Backup and Reset dialog (dialog 137) over its model (admin/database_reset_model.h):
// the window moves its controls into the model before each step (a reset or backup choice
// clicked, "...", OK) and the model back into the controls after it. "..." opens the folder
// browser; OK hands the values to `on_save`, whose false (a write that failed) keeps the dialog
// open.

#include <functional>
#include <optional>
#include <string>

#include "admin/database_reset_model.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_DATABASE_RESET = 137;
inline constexpr int IDC_RESET_NEVER = 1002;  // the first of the reset choices, 1002 to 1008
inline constexpr int IDC_RESET_BIMONTHLY = 1006;
inline constexpr int IDC_RESET_EVERY = 1008;
inline constexpr int IDC_BACKUP_DIRECTORY = 1009;
inline constexpr int IDC_NO_BACKUP = 1020;  // the first of the backup choices, 1020 to 1022
inline constexpr int IDC_BACKUP_COPY = 1021;
inline constexpr int IDC_BACKUP_MERGE = 1022;
inline constexpr int IDC_BROWSE_BACKUP = 1023;
inline constexpr int IDC_MERGE_SERVICE_LABEL = 1024;
// The weekday boxes, Sunday to Saturday as the model counts them.
inline constexpr int kWeekdayBoxIds[7] = {1019, 1012, 1013, 1014, 1015, 1016, 1017};

platform::ui::DialogTemplate DatabaseResetDialogTable();

class CDatabaseResetDlg {
public:
    explicit CDatabaseResetDlg(wxWindow* owner = nullptr);

    // Set before the run: what was read and the database version word.
    DatabaseResetSettings settings;
    uint32_t database_version = 0;
    // The folder browser of "..." (the ui layer's by default).
    std::function<std::optional<std::string>()> choose_folder;
    // Stores the values of OK; false keeps the dialog open.
    std::function<bool(const DatabaseResetSettings&)> on_save;

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    const DatabaseResetModel& model() const { return model_; }

private:
    void SaveControls();
    void LoadControls();

    platform::ui::Dialog dialog_;
    DatabaseResetModel model_;
};

}  // namespace admin
