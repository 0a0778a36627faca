#include "admin/windows/database_reset_dialog.h"

#include <wx/dialog.h>

#include "admin/admin_strings.h"
#include "admin/windows/dialog_table.h"
#include "platform/ui/wx/wx_common_dialogs.h"

namespace admin {

namespace ui = platform::ui;

ui::DialogTemplate DatabaseResetDialogTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_DATABASE_RESET;
    table.caption = "Database Backup and Reset";
    table.cx = 256;
    table.cy = 196;
    AddControl(table, ControlKind::kGroupBox, "Reset database", IDC_STATIC, 7, 7, 182, 106);
    const char* resets[] = {"&Never", "&Daily", "&Weekly", "&Monthly", "&Bimonthly", "&Quarterly", "&Every"};
    const int reset_rows[] = {20, 33, 46, 59, 72, 72, 85};  // the hidden Bimonthly under Quarterly
    for (int i = 0; i < 7; ++i) {
        unsigned style = i == 0 ? ui::kGroupStart : 0u;
        if (IDC_RESET_NEVER + i == IDC_RESET_BIMONTHLY) style |= ui::kHidden | ui::kDisabled;
        AddControl(table, ControlKind::kRadioButton, resets[i], IDC_RESET_NEVER + i, 16, reset_rows[i], 64, 12, style);
    }
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i) {
        AddControl(table, ControlKind::kCheckBox, days[i], kWeekdayBoxIds[i], 98, 20 + 13 * i, 80, 12,
                   i == 0 ? ui::kGroupStart : 0u);
    }
    AddControl(table, ControlKind::kDefaultButton, "OK", ui::IDOK, 198, 11, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", ui::IDCANCEL, 198, 29, 50, 14);

    AddControl(table, ControlKind::kGroupBox, "Backup", IDC_STATIC, 7, 118, 242, 71);
    AddControl(table, ControlKind::kRadioButton, "Do &not back up database", IDC_NO_BACKUP, 16, 131, 150, 12,
               ui::kGroupStart);
    AddControl(table, ControlKind::kRadioButton, "Back &up database before reset", IDC_BACKUP_COPY, 16, 144, 150, 12);
    AddControl(table, ControlKind::kRadioButton, "Merge database before reset", IDC_BACKUP_MERGE, 16, 144, 150, 12,
               ui::kHidden);
    AddControl(table, ControlKind::kStatic, "Backup &directory:", IDC_STATIC, 16, 160, 70, 8);
    AddControl(table, ControlKind::kStatic, "with database merge service", IDC_MERGE_SERVICE_LABEL, 90, 160, 150, 8,
               ui::kHidden);
    AddControl(table, ControlKind::kEdit, "", IDC_BACKUP_DIRECTORY, 16, 170, 202, 13, ui::kGroupStart).limit = 259;
    AddControl(table, ControlKind::kButton, "...", IDC_BROWSE_BACKUP, 222, 170, 20, 13);
    return table;
}

CDatabaseResetDlg::CDatabaseResetDlg(wxWindow* owner) : dialog_(DatabaseResetDialogTable(), owner) {
    choose_folder = [this] {
        return ui::BrowseForFolder(dialog_.Window(), LoadAdminString(kIdsSelectBackupDirectory), model_.destination);
    };
    dialog_.on_init = [this](ui::Dialog&) {
        model_.Open(settings, database_version);
        LoadControls();
    };
    dialog_.on_command = [this](ui::Dialog&, int id) {
        if (id >= IDC_RESET_NEVER && id <= IDC_RESET_EVERY) {
            SaveControls();
            model_.ResetChoiceClicked();
            LoadControls();
        } else if (id >= IDC_NO_BACKUP && id <= IDC_BACKUP_MERGE) {
            SaveControls();
            model_.BackupChoiceClicked();
            LoadControls();
        } else if (id == IDC_BROWSE_BACKUP) {
            SaveControls();
            model_.Browse(choose_folder);
            LoadControls();
        }
    };
    dialog_.on_ok = [this](ui::Dialog&) {
        SaveControls();
        if (!model_.Ok()) {
            LoadControls();
            return false;
        }
        return !on_save || on_save(model_.Result());
    };
}

void CDatabaseResetDlg::SaveControls() {
    // A value no radio button stands for (none chosen) is kept as it was.
    if (const int reset = dialog_.GetRadioIndex(IDC_RESET_NEVER); reset >= 0) model_.reset_choice = reset;
    if (const int backup = dialog_.GetRadioIndex(IDC_NO_BACKUP); backup >= 0) model_.backup_choice = backup;
    for (int i = 0; i < 7; ++i) model_.weekday_checks[i] = dialog_.GetCheck(kWeekdayBoxIds[i]);
    model_.destination = dialog_.GetText(IDC_BACKUP_DIRECTORY);
}

void CDatabaseResetDlg::LoadControls() {
    dialog_.SetRadioIndex(IDC_RESET_NEVER, model_.reset_choice);
    dialog_.SetRadioIndex(IDC_NO_BACKUP, model_.backup_choice);
    for (int i = 0; i < 7; ++i) {
        dialog_.SetCheck(kWeekdayBoxIds[i], model_.weekday_checks[i]);
        dialog_.Enable(kWeekdayBoxIds[i], model_.weekdays_enabled);
    }
    if (dialog_.GetText(IDC_BACKUP_DIRECTORY) != model_.destination) {
        dialog_.SetText(IDC_BACKUP_DIRECTORY, model_.destination);
    }
    dialog_.Enable(IDC_NO_BACKUP, model_.no_backup_enabled);
    dialog_.Enable(IDC_BACKUP_COPY, model_.backup_enabled);
    dialog_.Enable(IDC_BACKUP_MERGE, model_.backup_enabled);
    dialog_.Enable(IDC_BACKUP_DIRECTORY, model_.destination_enabled);
    dialog_.Enable(IDC_BROWSE_BACKUP, model_.destination_enabled);
    dialog_.ShowControl(IDC_MERGE_SERVICE_LABEL, model_.merge_label_shown);
}

}  // namespace admin
