#include "admin/database_reset_settings.h"

#include "admin/admin_strings.h"
#include "dblib/merge_control_file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"
#include "platform/ui/wx/message_box.h"
#include "restart/monitor_service/backup_settings.h"

namespace admin {
namespace {

constexpr char kResetSection[] = "Database";
// The longest control file path the probe has room for.
constexpr size_t kMergeProbePathChars = 255;

std::string ResetSettingText(uint32_t n) { return std::to_string(n); }

}  // namespace

DatabaseResetSettings ReadDatabaseResetSettings(std::string_view settings_file, std::string_view program_directory) {
    const platform::profile::Profile settings{std::string(settings_file)};
    DatabaseResetSettings s;
    s.reset_interval = static_cast<uint32_t>(settings.GetInt(kResetSection, "ResetInterval", 0));
    s.backup_before_reset = restart::ReadBackupMode(settings_file);
    s.backup_directory = restart::ReadBackupDirectory(settings_file, program_directory);
    return s;
}

platform::fs::Error WriteDatabaseResetSettings(const DatabaseResetSettings& before, const DatabaseResetSettings& after,
                                               int64_t now, std::string_view settings_file) {
    platform::profile::Profile settings{std::string(settings_file)};
    const bool interval_changed = after.reset_interval != before.reset_interval;
    const bool start_interval = interval_changed && after.reset_interval != 0 &&
                                settings.GetInt(kResetSection, "LastReset", 0) == 0;
    return settings.Edit([&](platform::profile::ProfileEdit& edit) {
        platform::fs::Error e = platform::fs::Error::kSuccess;
        if (interval_changed) e = edit.WriteString(kResetSection, "ResetInterval", ResetSettingText(after.reset_interval));
        if (platform::fs::Succeeded(e) && start_interval) {
            e = edit.WriteString(kResetSection, "LastReset", ResetSettingText(static_cast<uint32_t>(now)));
        }
        if (platform::fs::Succeeded(e)) {
            e = edit.WriteString(kResetSection, "BackupBeforeReset",
                                 ResetSettingText(static_cast<uint32_t>(after.backup_before_reset)));
        }
        if (platform::fs::Succeeded(e)) e = edit.WriteString(kResetSection, "BackupDirectory", after.backup_directory);
        return e;
    });
}

int DbMergeProbe(std::string_view directory) {
    if (directory.empty()) return kNoMergeService;
    std::string joined(directory);
    if (joined.back() != '\\' && joined.back() != '/') joined += '\\';
    joined += dblib::kMergeControlFileName;
    if (joined.size() > kMergeProbePathChars) return kNoMergeService;
    if (!platform::fs::FileExists(joined)) return kNoMergeService;
    return dblib::MergeServiceRunning(directory) ? kMergeServiceRunning : kMergeServiceStopped;
}

bool ReportDatabaseSettingsWrite(platform::fs::Error result, std::string_view settings_file) {
    if (platform::fs::Succeeded(result)) return true;
    std::string where = platform::fs::ResolvePath(settings_file);
    while (where.rfind("./", 0) == 0) where.erase(0, 2);
    if (!where.empty() && where.front() != '/') where = platform::fs::JoinPath(platform::fs::CurrentDirectory(), where);
    platform::ui::MessageBox(AdminStringWith(kIdsDatabaseSettingsNotSaved, {where, platform::fs::ErrorText(result)}),
                             LoadAdminString(kIdsProgramTitle), platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    return false;
}

}  // namespace admin
