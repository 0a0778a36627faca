#include "engine/services/alert_settings.h"

#include <string>

#include "engine/services/profile_numbers.h"
#include "engine/services/schedule_table_seam.h"
#include "engine/services/settings_id_list.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

using platform::fs::Error;
using platform::profile::Profile;
using platform::profile::ProfileEdit;

constexpr char kAlertList[] = "Alert";
constexpr char kAlertPrefix[] = "Alert";
constexpr std::size_t kMaxNameChars = 30;
constexpr std::size_t kMaxEmailChars = 62;

std::string Cut(std::string text, std::size_t max_chars) {
    if (text.size() > max_chars) text.resize(max_chars);
    return text;
}

}  // namespace

std::uint32_t CountAlerts() {
    return static_cast<std::uint32_t>(Profile(EngineSettingsPath()).GetKeys(kAlertList).size());
}

bool ReadAlert(console::AlertEntry* e) {
    if (e->Id == 0) return false;
    const std::string file = EngineSettingsPath();
    const Profile ini(file);
    const std::string section = EntrySection(kAlertPrefix, e->Id);
    const auto number = [&](const char* key, std::int32_t fallback) {
        return static_cast<std::uint32_t>(ini.GetInt(section, key, fallback));
    };
    e->Type = ini.GetInt(section, "Type", 0);
    e->Name = Cut(ini.GetString(section, "Name"), kMaxNameChars);
    e->Enable = number("Enable", 0);
    e->From = number("From", 0);
    e->To = number("To", 1439);
    e->Freq = number("Freq", 1);
    e->When = number("When", 0);
    e->Threshold = ReadProfileDouble(section, "Threshold", 0, file);
    e->Email = Cut(ini.GetString(section, "Email"), kMaxEmailChars);
    return true;
}

bool FindNextAlert(console::AlertEntry* e) {
    const std::vector<std::uint32_t> ids = IdsFromKeys(Profile(EngineSettingsPath()).GetKeys(kAlertList));
    const std::optional<std::uint32_t> next = NextListedId(ids, e->Id);
    if (!next) return false;
    e->Id = *next;
    return ReadAlert(e);
}

bool WriteAlert(const console::AlertEntry& e) {
    if (e.Id == 0) return false;
    const std::string section = EntrySection(kAlertPrefix, e.Id);
    // One write of the whole section: a text the file cannot keep refuses it before anything
    // is written.
    const Error written = Profile(EngineSettingsPath()).Edit([&](ProfileEdit& edit) {
        const std::pair<const char*, std::string> keys[] = {
            {"Type", UIntText(static_cast<std::uint32_t>(e.Type))},
            {"Name", e.Name},
            {"Enable", UIntText(e.Enable)},
            {"From", UIntText(e.From)},
            {"To", UIntText(e.To)},
            {"Freq", UIntText(e.Freq)},
            {"When", UIntText(e.When)},
            {"Threshold", DoubleText(e.Threshold)},
            {"Email", e.Email},
        };
        for (const auto& [key, value] : keys) {
            const Error error = edit.WriteString(section, key, value);
            if (error != Error::kSuccess) return error;
        }
        return Error::kSuccess;
    });
    if (written != Error::kSuccess) return false;
    ScheduleTableSeam().AlertWritten(e.Id);
    return true;
}

}  // namespace engine
