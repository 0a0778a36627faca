#include "dblib/merge_control_file.h"

#include <cstdio>

#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace dblib {
namespace {

platform::profile::Profile ControlFile(std::string_view backup_directory) {
    return platform::profile::Profile(MergeControlPath(backup_directory));
}

// A folder name relative to the backup directory that stays inside it.
bool StaysInside(std::string_view folder) {
    if (folder.empty() || folder.front() == '/' || folder.front() == '\\') return false;
    if (folder.size() >= 2 && folder[1] == ':') return false;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = folder.size();
        if (folder.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string MergeControlPath(std::string_view backup_directory) {
    return platform::fs::JoinPath(platform::fs::ToNativePath(backup_directory),
                                  kMergeControlFileName);
}

bool MergeServiceRunning(std::string_view backup_directory) {
    return ControlFile(backup_directory).GetInt("Main", "Running", 0) != 0;
}

bool MachineBeingMerged(std::string_view backup_directory, std::string_view computer_name) {
    return ControlFile(backup_directory).GetInt(computer_name, "Merging", 0) == 1;
}

std::optional<std::string> MachineBackupFolder(std::string_view backup_directory,
                                               std::string_view computer_name) {
    std::string folder = ControlFile(backup_directory).GetString(computer_name, "Path");
    if (folder.empty()) folder.assign(computer_name);
    if (!StaysInside(folder)) return std::nullopt;
    return platform::fs::JoinPath(platform::fs::ToNativePath(backup_directory),
                                  platform::fs::ToNativePath(folder));
}

std::string LastBackupText(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %d/%d/%d", t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return text;
}

bool StampLastBackup(std::string_view backup_directory, std::string_view computer_name,
                     const std::tm& local_time) {
    return ControlFile(backup_directory)
               .WriteString("Merge", computer_name, LastBackupText(local_time)) ==
           platform::fs::Error::kSuccess;
}

}  // namespace dblib
