#include "engine/services/web_operations.h"

#include <cstdio>

#include "engine/core/engine_log.h"
#include "engine/identity/identity_records.h"
#include "engine/identity/identity_tables.h"
#include "engine/services/login_guesses.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_pages.h"
#include "engine/storage/engine_database.h"
#include "include/password/group_password_file.h"
#include "include/password/password_digest.h"
#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"

namespace engine {
namespace {

// Whether a browser's login may have its password checked: while the administrator password
// is not set only a browser on the monitor machine itself may log in (the web server names a
// browser by its address), and a client locked out after wrong passwords may not.
bool WebLoginMayTry(const std::string& client_id) {
    std::uint32_t address = 0;
    const bool loopback = platform::net::ParseDottedAddress(client_id, &address) &&
                          platform::net::IsLoopbackAddress(address);
    if (!loopback && !TheEngineDatabase().AdministratorPasswordSet()) return false;
    return LoginMayTry(LoginDoor::kWeb, client_id);
}

void LogLogin(const char* what, const std::string& client_id, std::uint32_t group) {
    char line[400];
    std::snprintf(line, sizeof line, "User %s: %s (GroupID=%u)", what, client_id.c_str(), group);
    WriteLog(line);
}

}  // namespace

std::int32_t WebLogin(const std::string& client_id, const std::string& password,
                      web_rpc::Page& page, std::int32_t cmd_id) {
    if (cmd_id < kFirstWebForm || cmd_id > kLastWebForm) cmd_id = 1;
    // Logged in already (Login pressed again, or the page reloaded): the form it asked for, as
    // the login it holds allows; the password is not examined and the entry stays as it is.
    if (FindWebLogin(client_id, nullptr)) return WebReportForm(cmd_id, page, client_id);
    // A locked-out address gets the answer of a wrong password, for the right one too: a guesser
    // learns nothing from it.
    if (!WebLoginMayTry(client_id)) return MakeLoginPage(cmd_id, page, /*wrong_password=*/true);
    const password::Digest digest = password::PasswordDigest(password.c_str());
    std::uint32_t group = 0;
    const std::uint32_t result = TheEngineDatabase().CheckPassword(digest, &group);
    if (result == password::kPasswordInvalid || result == password::kPasswordOk) {
        LoginChecked(LoginDoor::kWeb, client_id, result != password::kPasswordOk);
    }
    if (result != password::kPasswordOk) {
        return MakeLoginPage(cmd_id, page, /*wrong_password=*/result == password::kPasswordInvalid);
    }
    // An id too long to be recognised again gets no entry, and so the login page.
    if (!TheWebLoginList().Insert(client_id, group)) return MakeLoginPage(cmd_id, page);
    LogLogin("Login", client_id, group);
    return WebReportForm(cmd_id, page, client_id);
}

std::int32_t WebLogout(const std::string& client_id, web_rpc::Page& page) {
    if (const auto group = TheWebLoginList().Remove(client_id)) LogLogin("Logout", client_id, *group);
    return MakeLoginPage(1, page);
}

std::int32_t WebLookupSite(const std::string& site) {
    if (site.empty()) return 0;
    std::uint32_t address = 0;
    if (platform::net::ParseDottedAddress(site, &address)) {
        return static_cast<std::int32_t>(Identities().GetNodeID(address, nullptr, false));
    }
    // Looked up only: a text a browser sends never makes a site.
    std::uint32_t number = 0;
    if (!Identities().FindIDByName(IdTable::kRemote, CutName(site, kNodeNameField - 1), &number) ||
        number == 0) {
        return 0;
    }
    return static_cast<std::int32_t>(RemoteID(number));
}

std::int32_t WebPing(const std::string&) {
    return 0;
}

}  // namespace engine
