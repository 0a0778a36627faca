#include "dblib/oracle_settings.h"

#include <algorithm>

#include "dblib/database_version.h"
#include "include/password/scramble_text.h"
#include "platform/fs/file_system.h"
#include "platform/profile/profile.h"

namespace dblib {
namespace {

constexpr char kSection[] = "Database";
constexpr size_t kMaxUser = 63;
constexpr size_t kMaxPassword = 255;
constexpr size_t kMaxServer = 63;

std::string Cut(std::string text, size_t size) {
    if (text.size() > size) text.resize(size);
    return text;
}

std::string InDirectory(const std::string& directory, const char* name) {
    if (directory.empty() || directory.back() == '/' || directory.back() == '\\') {
        return directory + name;
    }
    return directory + "/" + name;
}

void Wipe(std::string* text) { std::fill(text->begin(), text->end(), '\0'); }

}  // namespace

std::string OracleSettingsFile() {
    std::string directory = platform::fs::CurrentDirectory();
    std::string file = InDirectory(directory, "vtldata.ini");
    if (platform::fs::FileExists(file)) return file;
    std::string program_directory;
    if (ReadProgramDirectory(&program_directory)) {
        directory = program_directory;
        file = InDirectory(directory, "vtldata.ini");
        if (platform::fs::FileExists(file)) return file;
    }
    file = InDirectory(directory, "dbmerge.cfg");
    if (platform::fs::FileExists(file)) return file;
    return "dbmerge.cfg";
}

OracleAccount::~OracleAccount() { Wipe(&password); }

void ReadOracleAccount(const std::string& settings_file, OracleAccount* account) {
    const platform::profile::Profile settings(settings_file);
    account->user = Cut(settings.GetString(kSection, "Username"), kMaxUser);
    std::string stored = Cut(settings.GetString(kSection, "Password"), kMaxPassword);
    Wipe(&account->password);
    if (account->user.empty()) {
        account->password = stored;
    } else {
        account->password = password::UnscramblePassword(account->user.c_str(), stored.c_str());
    }
    Wipe(&stored);
    account->server = Cut(settings.GetString(kSection, "Server"), kMaxServer);
}

}  // namespace dblib
