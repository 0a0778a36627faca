#include "admin/windows/backup_options_dialog.h"

#include <wx/dialog.h>

#include "admin/database_reset_settings.h"
#include "admin/help_context.h"
#include "admin/windows/dialog_table.h"
#include "admin/windows/progress_window.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/wx_common_dialogs.h"

namespace admin {

namespace ui = platform::ui;

ui::DialogTemplate BackupOptionsDialogTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_BACKUP_OPTIONS;
    table.caption = "Backup Options";
    table.cx = 300;
    table.cy = 97;
    // Each button takes the size of its images (88 by 30 pixels).
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"&Backup", IDC_BACKUP_RUN},
                   {"&Restore", IDC_RESTORE_RUN},
                   {"Co&nfigure", IDC_CONFIGURE},
                   {"&Help", IDC_BACKUP_HELP},
                   {"E&xit", 1}};
    int x = 7;
    for (const auto& b : buttons) {
        AddControl(table, ControlKind::kButton, b.text, b.id, x, 7, 54, 18, x == 7 ? ui::kGroupStart : 0u);
        x += 58;
    }
    AddControl(table, ControlKind::kStatic, "Database directory:", IDC_STATIC, 7, 36, 100, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_DATABASE_DIR, 7, 46, 286, 13, ui::kGroupStart | ui::kReadOnly);
    AddControl(table, ControlKind::kStatic, "Backup file name:", IDC_STATIC, 7, 66, 100, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_BACKUP_FILE, 7, 76, 286, 13, ui::kGroupStart | ui::kReadOnly);
    return table;
}

ui::DialogTemplate BackupConfigDialogTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_BACKUP_CONFIG;
    table.caption = "Backup Configuration";
    table.cx = 260;
    table.cy = 86;
    AddControl(table, ControlKind::kStatic, "&Database directory:", IDC_STATIC, 7, 8, 100, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_DATABASE_DIR, 7, 18, 186, 13, ui::kGroupStart).limit = 259;
    AddControl(table, ControlKind::kStatic, "&Backup file name:", IDC_STATIC, 7, 38, 100, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_BACKUP_FILE, 7, 48, 186, 13, ui::kGroupStart).limit = 259;
    AddControl(table, ControlKind::kButton, "Browse...", IDC_CONFIGURE, 7, 66, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kDefaultButton, "OK", ui::IDOK, 203, 7, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", ui::IDCANCEL, 203, 25, 50, 14);
    return table;
}

CBackupConfigDlg::CBackupConfigDlg(wxWindow* owner) : dialog_(BackupConfigDialogTable(), owner) {
    choose_file = [this](const std::string& current) {
        return ui::FileSaveDialog(dialog_.Window(), "Backup file", kBackupFileFilter, "bkp", current);
    };
    dialog_.on_init = [this](ui::Dialog& d) {
        d.SetText(IDC_DATABASE_DIR, locations.database_dir);
        d.SetText(IDC_BACKUP_FILE, locations.backup_file);
    };
    dialog_.on_command = [this](ui::Dialog& d, int id) {
        if (id != IDC_CONFIGURE) return;
        if (const std::optional<std::string> chosen = choose_file(d.GetText(IDC_BACKUP_FILE))) {
            d.SetText(IDC_BACKUP_FILE, *chosen);
        }
    };
    dialog_.on_ok = [this](ui::Dialog& d) {
        locations.database_dir = d.GetText(IDC_DATABASE_DIR);
        locations.backup_file = d.GetText(IDC_BACKUP_FILE);
        return !on_save || on_save(locations);
    };
}

CBackupOptionsDlg::CBackupOptionsDlg(platform::profile::Profile profile, std::string program_directory,
                                     wxWindow* owner)
    : profile_(std::move(profile)),
      program_directory_(std::move(program_directory)),
      dialog_(BackupOptionsDialogTable(), owner) {
    make_progress = [this]() -> std::unique_ptr<BackupProgress> {
        return std::make_unique<CProgressWindow>(dialog_.Window());
    };
    dialog_.on_init = [this](ui::Dialog& d) {
        locations_ = ReadBackupLocations(profile_, program_directory_);
        ShowLocations();
        for (const BitmapButtonImages& b : kBackupOptionsButtons) d.SetButtonBitmaps(b.id, "vradmin", b.up, b.down);
    };
    dialog_.on_command = [this](ui::Dialog&, int id) {
        switch (id) {
            case IDC_BACKUP_RUN: {
                const std::unique_ptr<BackupProgress> progress = make_progress();
                BackupDatabase(locations_.database_dir, locations_.backup_file, *progress);
                break;
            }
            case IDC_RESTORE_RUN: {
                const std::unique_ptr<BackupProgress> progress = make_progress();
                RestoreDatabase(locations_.database_dir, locations_.backup_file, *progress);
                break;
            }
            case IDC_CONFIGURE: Configure(); break;
            case IDC_BACKUP_HELP:
                ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_BACKUP_OPTIONS, HELP_CONTEXT));
                break;
            default: break;
        }
    };
}

void CBackupOptionsDlg::ShowLocations() {
    dialog_.SetText(IDC_DATABASE_DIR, locations_.database_dir);
    dialog_.SetText(IDC_BACKUP_FILE, locations_.backup_file);
}

void CBackupOptionsDlg::Configure() {
    CBackupConfigDlg config(dialog_.Window());
    config.locations = locations_;
    if (choose_file) config.choose_file = choose_file;
    config.on_save = [this](BackupLocations& chosen) {
        return ReportDatabaseSettingsWrite(WriteBackupLocations(profile_, &chosen), profile_.Path());
    };
    if (run_config(config) != ui::IDOK) return;
    locations_ = config.locations;
    ShowLocations();
}

}  // namespace admin
