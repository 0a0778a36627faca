#include "restart/database_backup.h"

#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/jet_database.h"
#include "dblib/merge_control_file.h"
#include "platform/dao/dao.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/runtime/waitable.h"
#include "restart/ensure_directory.h"

namespace restart {
namespace {

namespace fs = platform::fs;
namespace dao = platform::dao;

bool EndsWithIgnoreCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           fs::EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

// The system error number a failed copy of the database layer stands for in the log.
uint32_t DaoCopyError(dao::HRESULT hr) {
    if (hr == dao::kFileNotFound) return static_cast<uint32_t>(fs::Error::kFileNotFound);
    if (hr == dao::kDiskFull) return static_cast<uint32_t>(fs::Error::kDiskFull);
    if (hr == dao::kReadOnly) return static_cast<uint32_t>(fs::Error::kAccessDenied);
    if (hr == dao::kFileInUse || hr == dao::kLocked) {
        return static_cast<uint32_t>(fs::Error::kSharingViolation);
    }
    return static_cast<uint32_t>(fs::Error::kGenFailure);
}

std::string CopyErrorText(uint32_t code, const std::string& target) {
    return "Error " + std::to_string(code) + " copying to " + target;
}

}  // namespace

std::string DatedStem(const std::tm& t) {
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &t);
    return text;
}

std::vector<std::string> BackupExtensions(uint32_t major) {
    switch (major) {
        case dblib::kLegacyDatabase: return {"VR", "VRS", "VRC", "VRU", "VRX"};
        case dblib::kJetDatabase: return {"VR", "MDB"};
        default: return {"VR"};
    }
}

bool CopyBackupFile(const std::string& source, const std::string& target) {
    dblib::WriteLog("Copying " + source);
    const bool exists = fs::FileExists(source);
    if (EndsWithIgnoreCase(source, ".MDB")) {
        // The consistent copy holds the rows still in the database's -wal file too.
        const dao::HRESULT hr = exists ? dao::CopyDatabaseFile(fs::ResolvePath(source), target, true)
                                       : dao::kFileNotFound;
        if (hr == dao::kOk) {
            dblib::WriteLog("Copied to " + target);
            return true;
        }
        if (!exists) {
            dblib::WriteLog(CopyErrorText(DaoCopyError(hr), target));
        } else {
            dblib::LogDaoFailure(CopyErrorText(DaoCopyError(hr), target), hr);
        }
        return !exists;
    }
    const fs::Error copied = fs::CopyFile(source, target, true);
    if (fs::Succeeded(copied)) {
        dblib::WriteLog("Copied to " + target);
        return true;
    }
    dblib::WriteLog(CopyErrorText(static_cast<uint32_t>(copied), target));
    return !exists;
}

bool CopyDatabaseFiles(std::string_view program_directory, uint32_t major,
                       std::string_view target_directory, std::string_view stem) {
    bool all_copied = true;
    for (const std::string& extension : BackupExtensions(major)) {
        const std::string name = std::string(kDatabaseBaseName) + "." + extension;
        const std::string source = fs::JoinPath(program_directory, name);
        const std::string target = std::string(target_directory) + std::string(stem) + "." + extension;
        if (!CopyBackupFile(source, target)) all_copied = false;
    }
    return all_copied;
}

MergeServiceState PrepareMergeService(std::string_view backup_directory,
                                      std::string_view computer_name,
                                      std::string* target_directory) {
    const std::optional<std::string> folder =
        dblib::MachineBackupFolder(backup_directory, computer_name);
    if (!folder) return MergeServiceState::kRefused;
    if (EnsureDirectory(*folder)) *target_directory = *folder + "/";
    for (int waits = 0; dblib::MachineBeingMerged(backup_directory, computer_name); ++waits) {
        if (waits == kMergeWaits) return MergeServiceState::kBusy;
        platform::runtime::Sleep(kMergeWaitMs);
    }
    return MergeServiceState::kReady;
}

}  // namespace restart
