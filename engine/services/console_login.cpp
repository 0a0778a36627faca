// Console logins: the access check of every request and the Login request.

#include "engine/services/console_login.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/ratings/site_ratings.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_limits.h"
#include "engine/services/console_server.h"
#include "engine/services/login_guesses.h"
#include "engine/services/profile_numbers.h"
#include "engine/storage/engine_database.h"
#include "include/console/console_request.h"
#include "include/console/record_fields.h"
#include "include/password/change_password.h"
#include "include/password/group_password_file.h"
#include "platform/profile/profile.h"
#include "platform/runtime/clock.h"

namespace engine {
namespace {

namespace rt = platform::runtime;
using console::ConsoleRequest;

constexpr std::size_t kLoginDataSize = 20;

// Guarded by ConsoleServerLock().
ConsoleLoginRecords& Logins() {
    static ConsoleLoginRecords* logins = new ConsoleLoginRecords;  // never destroyed, as the lock
    return *logins;
}

std::int64_t Now() {
    return rt::CurrentClock()->Monotonic();
}

}  // namespace

int ConsoleAccessFor(std::uint16_t code, std::optional<std::uint32_t> login_group) {
    if (code == console::RequestCode(ConsoleRequest::Login)) return 0;
    if (!login_group) return console::kPasswordInvalid;
    const bool needs_administrator = console::IsChangingRequest(code) ||
                                     code == console::RequestCode(ConsoleRequest::OpenSession);
    if (needs_administrator && *login_group != password::kAdministratorGroup) {
        return console::kPasswordInvalid;
    }
    return 0;
}

void ConsoleLoginRecords::SetIdleLimit(std::int64_t seconds) {
    idle_limit_ = std::max<std::int64_t>(seconds, 0);
}

bool ConsoleLoginRecords::IsIdle(const Entry& entry, std::int64_t now) const {
    return now - entry.last_used > idle_limit_ * rt::kTicksPerSecond;
}

void ConsoleLoginRecords::Record(std::uint32_t address, std::uint32_t group, std::int64_t now) {
    std::erase_if(records_, [&](const auto& record) { return IsIdle(record.second, now); });
    records_[address] = Entry{group, now};
}

std::optional<std::uint32_t> ConsoleLoginRecords::Find(std::uint32_t address, std::int64_t now) {
    const auto found = records_.find(address);
    if (found == records_.end()) return std::nullopt;
    if (IsIdle(found->second, now)) {
        records_.erase(found);
        return std::nullopt;
    }
    return found->second.group;
}

void ConsoleLoginRecords::Touch(std::uint32_t address, std::int64_t now) {
    if (const auto found = records_.find(address); found != records_.end()) {
        found->second.last_used = now;
    }
}

void StartConsoleLogins() {
    const std::int64_t idle = platform::profile::Profile(EngineSettingsPath())
                                  .GetInt("VTLDATA", "ConsoleLoginIdle", kDefaultConsoleLoginIdle);
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        Logins().Clear();
        Logins().SetIdleLimit(idle);
    }
    ForgetLoginGuesses();
    if (!TheEngineDatabase().AdministratorPasswordSet()) WriteLog(kPasswordNotSetLine);
}

int CheckConsoleAccess(ConsoleConnection& connection, std::uint16_t code) {
    connection.login_group.reset();
    std::uint32_t address = 0;
    if (const int error = connection.socket.PeerAddress(&address); error != 0) return error;
    std::optional<std::uint32_t> group;
    if (platform::net::IsLoopbackAddress(address) &&
        !TheEngineDatabase().AdministratorPasswordSet()) {
        group = password::kAdministratorGroup;
    } else if (code != console::RequestCode(ConsoleRequest::Login)) {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        const std::int64_t now = Now();
        group = Logins().Find(address, now);
        if (const int error = ConsoleAccessFor(code, group); error != 0) return error;
        Logins().Touch(address, now);
    }
    if (const int error = ConsoleAccessFor(code, group); error != 0) return error;
    connection.login_group = group;
    return 0;
}

int ServeLogin(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (data.size() != kLoginDataSize) return console::kRequestMalformed;
    std::uint32_t address = 0;
    if (const int error = connection.socket.PeerAddress(&address); error != 0) return error;
    if (!platform::net::IsLoopbackAddress(address) &&
        !TheEngineDatabase().AdministratorPasswordSet()) {
        LogConsoleLimit(ConsoleLimit::kNoPassword, address, 0);
        return console::kPasswordInvalid;
    }
    const std::string peer = DottedAddressText(address);
    if (!LoginMayTry(LoginDoor::kConsole, peer)) return console::kPasswordInvalid;
    const password::Digest digest{console::LoadU32(&data[0]), console::LoadU32(&data[4])};
    std::uint32_t group = 0;
    const std::uint32_t result = TheEngineDatabase().CheckPassword(digest, &group);
    if (result == password::kPasswordInvalid || result == password::kPasswordOk) {
        LoginChecked(LoginDoor::kConsole, peer, result != password::kPasswordOk);
    }
    if (result != password::kPasswordOk) return static_cast<int>(result);
    {
        std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
        Logins().Record(address, group, Now());
    }
    std::array<std::uint8_t, 4> reply;
    console::StoreU32(reply.data(), group);
    return SendFrame(connection, reply, true) ? 0 : kCloseWithoutReply;
}

std::size_t ConsoleLoginCount() {
    std::lock_guard<rt::CriticalSection> hold(ConsoleServerLock());
    return Logins().Size();
}

}  // namespace engine
