#include "engine/mail/mail_settings.h"

#include "engine/services/profile_numbers.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kEmail[] = "Email";
constexpr size_t kMaxServerName = 255;

}  // namespace

std::string GetMailServer() {
    std::string server = platform::profile::Profile(EngineSettingsPath()).GetString(kEmail, "MailServer");
    if (server.size() > kMaxServerName) server.resize(kMaxServerName);
    return server;
}

std::string GetAdminEmail() {
    return platform::profile::Profile(EngineSettingsPath()).GetString(kEmail, "AdminEmail");
}

int GetReturnReceipt() {
    return platform::profile::Profile(EngineSettingsPath()).GetInt(kEmail, "ReturnReceipt", 0);
}

}  // namespace engine
