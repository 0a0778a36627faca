#include "admin/server_settings.h"

#include <limits>

#include "admin/admin_strings.h"
#include "platform/profile/profile.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/validation.h"

namespace admin {
namespace {

constexpr char kWebServerSection[] = "VTLDATA";
constexpr char kMailSettingsSection[] = "Email";

std::string ServerSettingText(const platform::profile::Profile& settings, const char* section, const char* key) {
    std::string value = settings.GetString(section, key, "");
    if (value.size() > kServerSettingChars) value.resize(kServerSettingChars);
    return value;
}

}  // namespace

WebServerSettings ReadWebServerSettings(std::string_view settings_file) {
    const platform::profile::Profile settings{std::string(settings_file)};
    WebServerSettings s;
    s.run_apache = settings.GetInt(kWebServerSection, "RunApache", 0);
    s.server_name = ServerSettingText(settings, kWebServerSection, "ServerName");
    s.port = settings.GetInt(kWebServerSection, "Port", kDefaultWebPort);
    return s;
}

platform::fs::Error WriteWebServerSettings(const WebServerSettings& s, std::string_view settings_file) {
    platform::profile::Profile settings{std::string(settings_file)};
    const int32_t run = s.run_apache < 1 ? 0 : s.run_apache;
    const int32_t port = s.port < 1 ? kDefaultWebPort : s.port;
    return settings.Edit([&](platform::profile::ProfileEdit& edit) {
        platform::fs::Error e = edit.WriteString(kWebServerSection, "RunApache", std::to_string(run));
        if (platform::fs::Succeeded(e)) e = edit.WriteString(kWebServerSection, "ServerName", s.server_name);
        if (platform::fs::Succeeded(e)) e = edit.WriteString(kWebServerSection, "Port", std::to_string(port));
        return e;
    });
}

EmailSettings ReadEmailSettings(std::string_view settings_file) {
    const platform::profile::Profile settings{std::string(settings_file)};
    EmailSettings s;
    s.mail_server = ServerSettingText(settings, kMailSettingsSection, "MailServer");
    s.admin_email = ServerSettingText(settings, kMailSettingsSection, "AdminEmail");
    s.return_receipt = settings.GetInt(kMailSettingsSection, "ReturnReceipt", 0);
    return s;
}

platform::fs::Error WriteEmailSettings(const EmailSettings& s, std::string_view settings_file) {
    platform::profile::Profile settings{std::string(settings_file)};
    return settings.Edit([&](platform::profile::ProfileEdit& edit) {
        platform::fs::Error e = edit.WriteString(kMailSettingsSection, "MailServer", s.mail_server);
        if (platform::fs::Succeeded(e)) e = edit.WriteString(kMailSettingsSection, "AdminEmail", s.admin_email);
        if (platform::fs::Succeeded(e)) {
            e = edit.WriteString(kMailSettingsSection, "ReturnReceipt", s.return_receipt != 0 ? "1" : "0");
        }
        return e;
    });
}

std::optional<std::string> ParsePortField(std::string_view text, int32_t* port) {
    int64_t value = 0;
    std::optional<std::string> problem = platform::ui::ParseIntegerField(text, &value);
    if (!problem && (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())) {
        int64_t unused = 0;
        problem = platform::ui::ParseIntegerField("not a number", &unused);
    }
    if (!problem) *port = static_cast<int32_t>(value);
    return problem;
}

void ShowSettingsNotStored(std::string_view settings_file, platform::fs::Error error) {
    platform::ui::MessageBox(
        AdminStringWith(kIdsSettingsNotStored, {settings_file, platform::fs::ErrorText(error)}),
        LoadAdminString(kIdsProgramTitle), platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace admin
