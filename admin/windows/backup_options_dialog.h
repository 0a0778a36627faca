#pragma once
// The Backup Options dialog (dialog 132): five bitmap buttons ("&Backup", "&Restore",
// "Co&nfigure", "&Help", "E&xit") over the database directory and the backup file it works with,
// shown read-only; and its Backup Configuration dialog (dialog 131), which edits the two. A
// backup or restore runs under the progress window, which keeps this dialog disabled meanwhile.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "admin/database_backup_file.h"
#include "platform/profile/profile.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_BACKUP_CONFIG = 131;
inline constexpr int IDD_BACKUP_OPTIONS = 132;
inline constexpr int IDC_BACKUP_RUN = 1001;
inline constexpr int IDC_RESTORE_RUN = 1002;
inline constexpr int IDC_DATABASE_DIR = 1003;
inline constexpr int IDC_BACKUP_FILE = 1004;
inline constexpr int IDC_CONFIGURE = 1005;  // also "Browse..." of the configuration dialog
inline constexpr int IDC_BACKUP_HELP = 57670;

// The images of the buttons: up and down, by resource id of the program's images.
struct BitmapButtonImages {
    int id;
    unsigned up;
    unsigned down;
};
inline constexpr BitmapButtonImages kBackupOptionsButtons[] = {
    {IDC_BACKUP_RUN, 1234, 1229}, {IDC_RESTORE_RUN, 1238, 1230}, {IDC_CONFIGURE, 1235, 1231},
    {IDC_BACKUP_HELP, 1237, 1232}, {1, 1236, 1233}};

inline constexpr char kBackupFileFilter[] = "VR Backup Files (*.bkp)|*.bkp|All Files (*.*)|*.*";

platform::ui::DialogTemplate BackupOptionsDialogTable();
platform::ui::DialogTemplate BackupConfigDialogTable();

class CBackupConfigDlg {
public:
    explicit CBackupConfigDlg(wxWindow* owner = nullptr);

    BackupLocations locations;
    // "Browse...": the file chooser, given the field's text (the ui layer's save dialog by default).
    std::function<std::optional<std::string>(const std::string& current)> choose_file;
    // Stores the values of OK; false keeps the dialog open.
    std::function<bool(BackupLocations&)> on_save;

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    platform::ui::Dialog dialog_;
};

class CBackupOptionsDlg {
public:
    // `profile`: the program's per-user profile; `program_directory`: the database directory's
    // default.
    CBackupOptionsDlg(platform::profile::Profile profile, std::string program_directory, wxWindow* owner = nullptr);

    // The window of a run (a progress window over this dialog by default).
    std::function<std::unique_ptr<BackupProgress>()> make_progress;
    // Handed to the configuration dialog's "Browse...".
    std::function<std::optional<std::string>(const std::string& current)> choose_file;
    // Runs the configuration dialog over the locations (a test may replace the run).
    std::function<int(CBackupConfigDlg&)> run_config = [](CBackupConfigDlg& d) { return d.DoModal(); };

    int DoModal() { return dialog_.DoModal(); }
    platform::ui::Dialog& dialog() { return dialog_; }
    const BackupLocations& locations() const { return locations_; }

private:
    void ShowLocations();
    void Configure();

    platform::profile::Profile profile_;
    std::string program_directory_;
    BackupLocations locations_;
    platform::ui::Dialog dialog_;
};

}  // namespace admin
