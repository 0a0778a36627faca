#pragma once
// The Database Backup and Reset dialog without its window: the values its controls show (the
// reset choice, the weekday boxes, the backup choice, the destination, the merge service label)
// and which controls are enabled, with what opening, the clicks, "..." and OK do to them. The
// window moves its controls' state into the values before each step and the values back into
// the controls after it. Questions and messages go to message boxes of the ui layer.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "admin/database_reset_settings.h"

namespace admin {

// Radio indexes of the reset choice ("Bimonthly" stays hidden and disabled).
enum ResetChoice : int {
    kResetNever = 0,
    kResetDaily = 1,
    kResetWeekly = 2,
    kResetMonthly = 3,
    kResetBimonthly = 4,
    kResetQuarterly = 5,
    kResetEvery = 6,
};

// Radio indexes of the backup choice ("Merge database before reset" stays hidden).
enum BackupChoice : int {
    kBackupNone = 0,
    kBackupCopy = 1,
    kBackupMerge = 2,
};

// The weekday boxes in the dialog's order, Sunday to Saturday, and their bits.
inline constexpr std::array<uint32_t, 7> kWeekdayBoxBits = {kResetSunday,    kResetMonday,   kResetTuesday,
                                                            kResetWednesday, kResetThursday, kResetFriday,
                                                            kResetSaturday};

class DatabaseResetModel {
public:
    // What the controls show.
    int reset_choice = kResetNever;
    std::array<int, 7> weekday_checks{};  // 0, 1, or 2 for the third state
    int backup_choice = kBackupCopy;
    std::string destination;
    bool merge_label_shown = false;

    // Which controls are enabled.
    bool no_backup_enabled = false;
    bool backup_enabled = false;  // "Back up database before reset" and the hidden merge choice
    bool destination_enabled = false;  // the destination edit and "..."
    bool weekdays_enabled = false;

    // Opening: the values read, and the database version word (its major version 5 is Oracle).
    void Open(const DatabaseResetSettings& settings, uint32_t database_version);

    // A reset choice was clicked: the enabling rule.
    void ResetChoiceClicked();
    // A backup choice was clicked: the destination follows it.
    void BackupChoiceClicked();
    // "...": `choose_folder` is the folder browser (none when cancelled).
    void Browse(const std::function<std::optional<std::string>()>& choose_folder);
    // OK: false keeps the dialog open.
    bool Ok();

    // The values to store after OK.
    DatabaseResetSettings Result() const;

    bool oracle() const { return oracle_; }
    const std::string& confirmed_directory() const { return confirmed_; }

private:
    void ApplyEnablingRule();
    // Asks whether to back up into a directory whose merge service the probe found (1 or 2).
    static bool AcceptMergeTarget(int probe);

    uint32_t interval_ = 0;  // the weekday mask while "Every" is chosen
    bool oracle_ = false;
    std::string confirmed_;
};

}  // namespace admin
