#pragma once
// The reset of the monitor's database, run while the monitor service is stopped: the backup
// that [Database] BackupBeforeReset asks for, then the main statistics file cut to its header
// and the access log and remote sites emptied (with BackupBeforeReset 2, a merge into the
// backup directory's database by the database utility instead, and no reset).
//
// Nothing is cut, emptied or deleted unless every backup copy of a file that exists was made,
// and the store (Jet or Oracle) is opened before the main file is cut, so a reset that fails
// leaves the database as it was. Everything goes to the program's log (dblib's host log).

#include <string>
#include <vector>

namespace restart {

inline constexpr char kUtilityName[] = "vtldbutl";

// Call-site numbers of LogSystemError under the module "main".
inline constexpr int kLineSetupKey = 148;
inline constexpr int kLineProgramDirectory = 139;
inline constexpr int kLineUtilityStart = 202;

// Runs the reset; makes the program directory the current directory. True when it succeeded.
bool ResetDatabase();

// The database utility's arguments for a merge of the program directory's database into the
// backup directory's.
std::vector<std::string> MergeArguments(const std::string& backup_directory,
                                        const std::string& program_directory);

}  // namespace restart
