#include "admin/database_reset_model.h"

#include "admin/admin_strings.h"
#include "dblib/database_version.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

namespace ui = platform::ui;

void ShowResetMessage(uint32_t id, ui::UINT icon) {
    ui::MessageBox(LoadAdminString(id), LoadAdminString(kIdsProgramTitle), ui::MB_OK | icon);
}

}  // namespace

void DatabaseResetModel::Open(const DatabaseResetSettings& settings, uint32_t database_version) {
    oracle_ = dblib::MajorVersion(database_version) == dblib::kOracleDatabase;
    interval_ = settings.reset_interval;
    reset_choice = interval_ >= kFirstWeekdayMask ? kResetEvery : static_cast<int>(interval_);
    backup_choice = settings.backup_before_reset;
    destination = settings.backup_directory;
    for (size_t box = 0; box < kWeekdayBoxBits.size(); ++box) {
        weekday_checks[box] = interval_ >= kFirstWeekdayMask && (interval_ & kWeekdayBoxBits[box]) != 0 ? 1 : 0;
    }
    ApplyEnablingRule();
    if (oracle_) backup_choice = kBackupNone;
    merge_label_shown = false;
    if (reset_choice != kResetNever && backup_choice != kBackupNone) {
        confirmed_ = destination;
        merge_label_shown = DbMergeProbe(confirmed_) != kNoMergeService;
    }
}

void DatabaseResetModel::ApplyEnablingRule() {
    const bool resets = reset_choice != kResetNever;
    no_backup_enabled = resets;
    backup_enabled = resets && !oracle_;
    destination_enabled = resets && !oracle_ && backup_choice != kBackupNone;
    weekdays_enabled = reset_choice == kResetEvery;
}

void DatabaseResetModel::ResetChoiceClicked() { ApplyEnablingRule(); }

void DatabaseResetModel::BackupChoiceClicked() { destination_enabled = backup_choice != kBackupNone; }

bool DatabaseResetModel::AcceptMergeTarget(int probe) {
    const uint32_t question = probe == kMergeServiceRunning ? kIdsMergeServiceRunning : kIdsMergeServiceNotRunning;
    return ui::MessageBox(LoadAdminString(question), LoadAdminString(kIdsProgramTitle),
                          ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

void DatabaseResetModel::Browse(const std::function<std::optional<std::string>()>& choose_folder) {
    const std::optional<std::string> folder = choose_folder();
    if (!folder) return;
    merge_label_shown = false;
    const int probe = DbMergeProbe(*folder);
    if (probe == kNoMergeService) {
        destination = confirmed_ = *folder;
    } else if (AcceptMergeTarget(probe)) {
        destination = confirmed_ = *folder;
        if (probe == kMergeServiceStopped) ShowResetMessage(kIdsStartMergeService, ui::MB_ICONINFORMATION);
        merge_label_shown = true;
    } else {
        ShowResetMessage(kIdsSelectBackupDirectoryFirst, ui::MB_ICONEXCLAMATION);
    }
    ShowResetMessage(kIdsServiceAccountAccess, ui::MB_ICONINFORMATION);
}

bool DatabaseResetModel::Ok() {
    if (reset_choice != kResetNever && backup_choice != kBackupNone) {
        if (destination.empty()) {
            ShowResetMessage(kIdsSelectBackupDirectoryFirst, ui::MB_ICONEXCLAMATION);
            return false;
        }
        if (destination != confirmed_) {
            const int probe = DbMergeProbe(destination);
            if (probe != kNoMergeService && !AcceptMergeTarget(probe)) {
                ShowResetMessage(kIdsSelectBackupDirectoryFirst, ui::MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    if (reset_choice == kResetEvery) {
        // Checked or in the third state: either counts as a chosen day.
        uint32_t mask = 0;
        for (size_t box = 0; box < kWeekdayBoxBits.size(); ++box) {
            if (weekday_checks[box] != 0) mask |= kWeekdayBoxBits[box];
        }
        interval_ = mask;
    } else {
        interval_ = static_cast<uint32_t>(reset_choice);
    }
    return true;
}

DatabaseResetSettings DatabaseResetModel::Result() const {
    DatabaseResetSettings s;
    s.reset_interval = interval_;
    s.backup_before_reset = backup_choice;
    s.backup_directory = destination;
    return s;
}

}  // namespace admin
