#include "restart/database_reset.h"

#include <ctime>
#include <memory>
#include <optional>

#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/make_database.h"
#include "dblib/merge_control_file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/net/messenger_mailslot.h"
#include "platform/process/child_process.h"
#include "platform/process/program_lookup.h"
#include "platform/registry/registry.h"
#include "platform/runtime/clock.h"
#include "restart/database_backup.h"
#include "restart/ensure_directory.h"
#include "restart/main_file_cut.h"
#include "restart/monitor_service/backup_settings.h"
#include "restart/reset_settings.h"

namespace restart {
namespace {

namespace fs = platform::fs;
namespace reg = platform::registry;
using dblib::WriteLog;

constexpr char kModule[] = "main";
constexpr char kSettingsFile[] = "vtldata.ini";

uint32_t Code(fs::Error error) { return static_cast<uint32_t>(error); }

bool ReadSetup(uint32_t* version, std::string* program_directory) {
    reg::Key key;
    const fs::Error opened = reg::Key::Open(reg::kSetupKey, &key);
    if (!fs::Succeeded(opened)) {
        dblib::LogSystemError(kModule, kLineSetupKey, Code(opened));
        WriteLog("Failed to read registry");
        return false;
    }
    *version = ReadResetDatabaseVersion(key);
    reg::Value value;
    fs::Error read = key.QueryValue(reg::kProgramDirectoryValue, &value);
    if (fs::Succeeded(read) && value.type != reg::ValueType::kString) {
        read = fs::Error::kUnsupportedType;
    }
    // An empty directory would put the database's files at the file system's root.
    if (fs::Succeeded(read) && value.text.empty()) read = fs::Error::kFileNotFound;
    if (!fs::Succeeded(read)) {
        dblib::LogSystemError(kModule, kLineProgramDirectory, Code(read));
        WriteLog("Error reading registry");
        return false;
    }
    *program_directory = value.text;
    return true;
}

std::tm LocalNow() {
    const std::time_t now =
        static_cast<std::time_t>(platform::runtime::SystemTimeAsUnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string WithSeparator(std::string directory) {
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

// The database utility merges the program directory's database into the backup directory's.
// It is found beside this program only, and gets its arguments as a list, so no directory name
// can add arguments of its own.
bool RunMergeUtility(const std::string& backup_directory, const std::string& program_directory) {
    const std::string utility = platform::process::FindBesideRunningProgram(kUtilityName);
    if (utility.empty()) {
        dblib::LogSystemError(kModule, kLineUtilityStart, Code(fs::Error::kFileNotFound));
        return false;
    }
    platform::process::ChildProcess child;
    const int started = child.Start(utility, MergeArguments(backup_directory, program_directory));
    if (started != 0) {
        dblib::LogSystemError(kModule, kLineUtilityStart, Code(fs::ErrorFromErrno(started)));
        return false;
    }
    if (child.Wait() != platform::process::ChildProcess::WaitResult::kEnded) return false;
    return child.status().exited && child.status().code == 0;
}

enum class StoreReset { kNotOpened, kEmptied, kNotEmptied };

// Opens the Jet or Oracle store and empties its access log and remote sites. The object's own
// copy of the main file is dropped: the main file is cut in place afterwards.
StoreReset ResetStore(uint32_t version, const std::string& program_directory) {
    const std::string name =
        dblib::MajorVersion(version) == dblib::kJetDatabase
            ? fs::JoinPath(program_directory, std::string(kDatabaseBaseName) + ".MDB")
            : program_directory + " (oracle)";
    std::unique_ptr<dblib::VTLDatabase> database = dblib::MakeDatabase(version, false);
    if (database == nullptr || !database->Open(program_directory, kDatabaseBaseName)) {
        WriteLog("Failed to open " + name);
        return StoreReset::kNotOpened;
    }
    WriteLog("Resetting " + name);
    database->SetDiscardChanges(true);
    const bool access_log = database->ClearAccessLog();
    const bool remote_sites = database->ClearIDTable(0);
    return access_log && remote_sites ? StoreReset::kEmptied : StoreReset::kNotEmptied;
}

std::string DatabaseFile(const std::string& program_directory, const char* extension) {
    return fs::JoinPath(program_directory, std::string(kDatabaseBaseName) + "." + extension);
}

// Cuts, empties and deletes what the reset of `version` clears.
bool ResetFiles(uint32_t version, const std::string& program_directory) {
    const uint32_t major = dblib::MajorVersion(version);
    bool result = true;
    if (major == dblib::kJetDatabase || major == dblib::kOracleDatabase) {
        const StoreReset store = ResetStore(version, program_directory);
        if (store == StoreReset::kNotOpened) return false;
        result = store == StoreReset::kEmptied;
    }
    CutMainFile(DatabaseFile(program_directory, "VR"), dblib::SubVersion(version));
    if (major == dblib::kLegacyDatabase) {
        CutFile(DatabaseFile(program_directory, "VRS"), kRemoteFileHeaderSize);
        // A backup holds its copy already: deleting it completes the move into the backup.
        fs::DeleteFile(DatabaseFile(program_directory, "VRX"));
    } else if (major != dblib::kJetDatabase && major != dblib::kOracleDatabase) {
        WriteLog("Version " + std::to_string(static_cast<int32_t>(version)) +
                 " not support database reset");
    }
    return result;
}

}  // namespace

std::vector<std::string> MergeArguments(const std::string& backup_directory,
                                        const std::string& program_directory) {
    return {"/silent", "/merge", backup_directory, program_directory};
}

bool ResetDatabase() {
    uint32_t version = 0;
    std::string program_directory;
    if (!ReadSetup(&version, &program_directory)) return false;
    fs::ChangeDirectory(program_directory);

    const std::string settings = fs::JoinPath(program_directory, kSettingsFile);
    const int32_t mode = ReadBackupMode(settings);
    const std::tm now = LocalNow();

    std::string backup_directory;
    if (mode != kNoBackup) {
        backup_directory = fs::ToNativePath(ReadBackupDirectory(settings, program_directory));
        EnsureDirectory(backup_directory);
    }
    if (mode == kMergeBackup) return RunMergeUtility(backup_directory, program_directory);

    const uint32_t major = dblib::MajorVersion(version);
    if (mode == kCopyBackup && major == dblib::kOracleDatabase) {
        WriteLog("Don't support Backup for Oracle version. You can use oracle tools to do the backup.");
    }
    std::optional<std::string> merge_computer;
    const std::string control_directory = WithSeparator(backup_directory);
    if (mode == kCopyBackup && major != dblib::kOracleDatabase) {
        std::string target = control_directory;
        std::string stem = DatedStem(now);
        if (fs::FileExists(dblib::MergeControlPath(control_directory))) {
            const std::string computer = platform::net::ComputerName();
            switch (PrepareMergeService(control_directory, computer, &target)) {
                case MergeServiceState::kRefused:
                    WriteLog("Merge service folder is outside the backup directory, operation aborted.");
                    return false;
                case MergeServiceState::kBusy:
                    WriteLog("Merge service is busy, operation aborted.");
                    return false;
                case MergeServiceState::kReady:
                    break;
            }
            merge_computer = computer;
            stem = kDatabaseBaseName;
        }
        if (!CopyDatabaseFiles(program_directory, major, target, stem)) {
            WriteLog("Backup failed, database not reset");
            return false;
        }
    }

    const bool result = ResetFiles(version, program_directory);
    if (merge_computer) dblib::StampLastBackup(control_directory, *merge_computer, now);
    return result;
}

}  // namespace restart
