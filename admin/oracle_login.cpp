#include "admin/oracle_login.h"

#include <algorithm>

#include "admin/admin_strings.h"
#include "admin/database_reset_settings.h"
#include "include/password/scramble_text.h"
#include "platform/fs/owner_only.h"
#include "platform/profile/profile.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

constexpr char kOracleSection[] = "Database";

void WipeOracleText(std::string* text) { std::fill(text->begin(), text->end(), '\0'); }

std::string CutOracleText(std::string text, size_t size) {
    if (text.size() > size) text.resize(size);
    return text;
}

}  // namespace

OracleLoginFields::~OracleLoginFields() {
    WipeOracleText(&password);
    WipeOracleText(&confirm);
}

void ReadOracleLogin(std::string_view settings_file, OracleLoginFields* fields) {
    const platform::profile::Profile settings{std::string(settings_file)};
    fields->user = CutOracleText(settings.GetString(kOracleSection, "Username"), kOracleNameChars);
    std::string stored = CutOracleText(settings.GetString(kOracleSection, "Password"), kOracleNameChars);
    WipeOracleText(&fields->password);
    WipeOracleText(&fields->confirm);
    fields->password.clear();
    if (!fields->user.empty()) fields->password = password::UnscramblePassword(fields->user.c_str(), stored.c_str());
    WipeOracleText(&stored);
    fields->confirm = fields->password;
    fields->server = CutOracleText(settings.GetString(kOracleSection, "Server"), kOracleNameChars);
}

bool SaveOracleLogin(const OracleLoginFields& fields, std::string_view settings_file) {
    if (fields.password != fields.confirm) {
        platform::ui::MessageBox("Password entered not the same", LoadAdminString(kIdsProgramTitle),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return false;
    }
    // Empty for an empty user name.
    std::string stored = password::ScramblePassword(fields.user.c_str(), fields.password.c_str());
    platform::fs::Error result = platform::fs::Error::kSuccess;
    if (!stored.empty()) {
        // Closed before the text goes in; the profile layer's replacement keeps the mode. A file
        // not there yet is made for its owner alone.
        result = platform::fs::RestrictToOwner(settings_file);
        if (result == platform::fs::Error::kFileNotFound || result == platform::fs::Error::kPathNotFound) {
            result = platform::fs::Error::kSuccess;
        }
    }
    if (platform::fs::Succeeded(result)) {
        platform::profile::Profile settings{std::string(settings_file)};
        result = settings.Edit([&](platform::profile::ProfileEdit& edit) {
            platform::fs::Error e = edit.WriteString(kOracleSection, "Username", fields.user);
            if (platform::fs::Succeeded(e)) e = edit.WriteString(kOracleSection, "Password", stored);
            if (platform::fs::Succeeded(e)) e = edit.WriteString(kOracleSection, "Server", fields.server);
            return e;
        });
    }
    WipeOracleText(&stored);
    return ReportDatabaseSettingsWrite(result, settings_file);
}

}  // namespace admin
