#pragma once
// The account the major-5 database logs on with: `Username`, `Password` and `Server` of the
// [Database] section of the settings file, which the administration program and the installer
// write in the same form. The stored password is a scramble text keyed by the user name (used as
// it stands when the user name is empty). The plain password goes to the logon only: never into
// a log line, a message or a file.

#include <string>

namespace dblib {

// The settings file to read: vtldata.ini in the current directory; else vtldata.ini in the
// program directory; else dbmerge.cfg in the directory last tried (the program directory when it
// could be read, else the current directory); else the name dbmerge.cfg alone.
std::string OracleSettingsFile();

struct OracleAccount {
    std::string user;      // at most 63 characters
    std::string password;  // plain, at most 255 characters before unscrambling
    std::string server;    // at most 63 characters; empty: the client's default database

    OracleAccount() = default;
    OracleAccount(const OracleAccount&) = delete;
    OracleAccount& operator=(const OracleAccount&) = delete;
    // Wipes the password.
    ~OracleAccount();
};

// Reads the account from `settings_file`; a missing file or key reads as empty.
void ReadOracleAccount(const std::string& settings_file, OracleAccount* account);

}  // namespace dblib
