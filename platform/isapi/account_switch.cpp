#include "platform/isapi/account_switch.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::isapi {
namespace {

std::string SystemText(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

AccountSwitch RunAsAccount(const std::string& account, std::string* error) {
    if (::geteuid() != 0) return AccountSwitch::kNotRoot;

    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const int looked_up = ::getpwnam_r(account.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (looked_up != 0 || found == nullptr) {
        *error = "there is no account named \"" + account + "\" to run as";
        return AccountSwitch::kRefused;
    }
    if (entry.pw_uid == 0) {
        *error = "the account \"" + account + "\" is root itself";
        return AccountSwitch::kRefused;
    }
    const uid_t uid = entry.pw_uid;
    const gid_t gid = entry.pw_gid;
    // The groups first, while the process may still set them.
    if (::initgroups(entry.pw_name, gid) != 0) {
        *error = SystemText("cannot take the account's groups", errno);
        return AccountSwitch::kRefused;
    }
    if (::setgid(gid) != 0) {
        *error = SystemText("cannot take the account's group", errno);
        return AccountSwitch::kRefused;
    }
    if (::setuid(uid) != 0) {
        *error = SystemText("cannot take the account's user id", errno);
        return AccountSwitch::kRefused;
    }
    if (::geteuid() != uid || ::getuid() != uid || ::getegid() != gid || ::setuid(0) == 0) {
        *error = "the switch to the account \"" + account + "\" did not hold";
        return AccountSwitch::kRefused;
    }
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker stops the process's threads at exit, which a process that changed its
    // user id refuses unless it stays dumpable; builds for tests only.
    ::prctl(PR_SET_DUMPABLE, 1);
#endif
    return AccountSwitch::kSwitched;
}

}  // namespace platform::isapi
