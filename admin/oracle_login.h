#pragma once
// The Oracle Login dialog without its window: the account with which the database tools log on to
// the major-5 database, in [Database] of the settings file: `Username`, `Password` (a scramble
// text keyed by the user name, empty without a user name) and `Server`. The scramble text can be
// reversed by whoever reads the file (the database library must read it back), so once a
// password is stored the file is readable and writable by its owner only. The plain password
// never goes to a log or a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace admin {

// The longest user and service names read, and the longest password typed.
inline constexpr size_t kOracleNameChars = 255;
inline constexpr size_t kOraclePasswordChars = 63;

// The dialog's four fields; the password texts are wiped when it goes.
struct OracleLoginFields {
    std::string user;
    std::string password;
    std::string confirm;
    std::string server;

    OracleLoginFields() = default;
    OracleLoginFields(const OracleLoginFields&) = delete;
    OracleLoginFields& operator=(const OracleLoginFields&) = delete;
    ~OracleLoginFields();
};

// Opening: the stored account, the password unscrambled with the user name (empty without one),
// the confirmation the same.
void ReadOracleLogin(std::string_view settings_file, OracleLoginFields* fields);

// OK: a password and confirmation that differ show "Password entered not the same" and store
// nothing; otherwise the three keys are written (a failure shows its message). False keeps the
// dialog open.
bool SaveOracleLogin(const OracleLoginFields& fields, std::string_view settings_file);

}  // namespace admin
