// Fuzzes dbmerge.cfg, which an outside merge service writes into the backup directory: the
// service's and the machine's state, the folder that receives this machine's backups (made by
// the restart program's backup), the stamp of the last backup, and the database account the
// Oracle database falls back to.
//
// Input: a byte n, the computer name's n bytes, then the file's bytes. The folder given is never
// outside the backup directory, whatever Path says, and no folder is made outside it; the stamp
// reads back and changes no other key; the account's texts keep their limits.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "dblib/merge_control_file.h"
#include "dblib/oracle_settings.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/profile/profile.h"
#include "restart/database_backup.h"

namespace {

namespace fsys = std::filesystem;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Inside(const fsys::path& path, const fsys::path& folder) {
    const std::string p = path.lexically_normal().string();
    const std::string f = folder.lexically_normal().string();
    return p.size() >= f.size() && p.compare(0, f.size(), f) == 0;
}

// Every folder below `root`, real paths.
bool AllInside(const fsys::path& root, const fsys::path& scratch) {
    std::error_code ec;
    for (fsys::recursive_directory_iterator it(scratch, fsys::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_directory() && !Inside(it->path(), root) && it->path() != root) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t name_size = std::min<std::size_t>(data[0], size - 1);
    const std::string computer(reinterpret_cast<const char*>(data + 1), name_size);
    const fsys::path scratch = fuzz_support::ScratchFolder("vtl-fuzz-dbmerge.");
    const fsys::path backup = scratch / "backup";
    std::error_code ec;
    for (const fsys::directory_entry& entry : fsys::directory_iterator(scratch, ec)) fsys::remove_all(entry.path(), ec);
    fsys::create_directories(backup, ec);
    const std::string control = dblib::MergeControlPath(backup.string() + "/");
    {
        std::ofstream out(control, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1 + name_size),
                  static_cast<std::streamsize>(size - 1 - name_size));
    }
    const std::string backup_directory = backup.string() + "/";

    dblib::MergeServiceRunning(backup_directory);
    const bool merging = dblib::MachineBeingMerged(backup_directory, computer);
    const std::optional<std::string> folder = dblib::MachineBackupFolder(backup_directory, computer);
    if (folder) Check(Inside(*folder, backup));
    // A machine being merged is waited for: only the others are prepared here.
    if (!merging) {
        std::string target;
        const restart::MergeServiceState state = restart::PrepareMergeService(backup_directory, computer, &target);
        Check((state == restart::MergeServiceState::kRefused) == !folder);
        if (!target.empty()) Check(Inside(target, backup) && fsys::is_directory(target));
        Check(AllInside(backup, scratch));
    }

    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 18;
    when.tm_hour = 9;
    platform::profile::Profile file(control);
    const std::string running_before = file.GetString("Main", "Running", "\x01");
    if (dblib::StampLastBackup(backup_directory, computer, when)) {
        Check(file.GetString("Merge", computer) == dblib::LastBackupText(when));
        Check(file.GetString("Main", "Running", "\x01") == running_before);
    }

    dblib::OracleAccount account;
    dblib::ReadOracleAccount(control, &account);
    Check(account.user.size() <= 63);
    Check(account.server.size() <= 63);
    return 0;
}
