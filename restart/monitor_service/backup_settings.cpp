#include "restart/monitor_service/backup_settings.h"

#include "platform/profile/profile.h"

namespace restart {
namespace {

constexpr char kSection[] = "Database";
constexpr size_t kMaxBackupDirectory = 259;

}  // namespace

int32_t ReadBackupMode(std::string_view settings_file) {
    return platform::profile::Profile(std::string(settings_file))
        .GetInt(kSection, "BackupBeforeReset", kCopyBackup);
}

std::string ReadBackupDirectory(std::string_view settings_file,
                                std::string_view program_directory) {
    const std::string fallback = std::string(program_directory) + "\\Backup";
    std::string directory = platform::profile::Profile(std::string(settings_file))
                                .GetString(kSection, "BackupDirectory", fallback);
    // An empty value would name the file system's root.
    if (directory.empty()) directory = fallback;
    if (directory.size() > kMaxBackupDirectory) directory.resize(kMaxBackupDirectory);
    return directory;
}

}  // namespace restart
