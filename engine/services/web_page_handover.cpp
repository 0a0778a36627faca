#include "engine/services/web_page_handover.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/temp_directory.h"
#include "engine/services/profile_numbers.h"
#include "platform/fs/file_modes.h"
#include "platform/fs/machine_root.h"
#include "platform/fs/path.h"
#include "platform/isapi/server_settings.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

namespace fs = platform::fs;

constexpr char kHandoverUnit[] = "WEBPAGES";

struct HandoverState {
    std::mutex lock;
    std::optional<WebServerAccount> granted;
};

HandoverState& HandoverStateOf() {
    static HandoverState* state = new HandoverState;  // RPC threads may outlive static destruction
    return *state;
}

// Lets others search a folder of the engine's (not list it, not write in it).
void AllowSearch(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if ((info.st_mode & S_IXOTH) == 0 && ::chmod(folder.c_str(), (info.st_mode & 07777) | S_IXOTH) != 0) {
        LogSystemError(kHandoverUnit, __LINE__, errno);
    }
}

// Whether the account passes through `folder` by its permission bits.
bool AccountSearches(const std::string& folder, const WebServerAccount& account) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (info.st_uid == account.uid) return (info.st_mode & S_IXUSR) != 0;
    if (info.st_gid == account.gid) return (info.st_mode & S_IXGRP) != 0;
    return (info.st_mode & S_IXOTH) != 0;
}

// The page folder, a folder of its own (never a link) owned by `uid`/`gid`, open to it alone.
bool MakePageFolder(uid_t uid, gid_t gid) {
    const std::string folder = fs::WebPageDir();
    if (::mkdir(folder.c_str(), fs::kOwnerOnlyFolderMode) != 0 && errno != EEXIST) {
        LogSystemError(kHandoverUnit, __LINE__, errno);
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        LogSystemError(kHandoverUnit, __LINE__, ENOTDIR);
        return false;
    }
    if ((info.st_uid != uid || info.st_gid != gid) && ::lchown(folder.c_str(), uid, gid) != 0) {
        LogSystemError(kHandoverUnit, __LINE__, errno);
        return false;
    }
    if (::chmod(folder.c_str(), fs::kOwnerOnlyFolderMode) != 0) {
        LogSystemError(kHandoverUnit, __LINE__, errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<WebServerAccount> LookUpWebServerAccount() {
    std::string name = platform::profile::Profile(EngineSettingsPath())
                           .GetString("VTLDATA", platform::isapi::kWebServerUserKey,
                                      platform::isapi::kDefaultWebServerUser);
    if (name.empty()) name = platform::isapi::kDefaultWebServerUser;
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return std::nullopt;
    }
    return WebServerAccount{name, entry.pw_uid, entry.pw_gid};
}

std::optional<uid_t> StartWebPageHandover(const std::string& endpoint_file) {
    const std::optional<WebServerAccount> account = LookUpWebServerAccount();
    std::optional<WebServerAccount> granted;
    if (account && account->uid != 0 && ::geteuid() == 0) granted = account;

    if (granted) {
        if (!endpoint_file.empty() && ::lchown(endpoint_file.c_str(), granted->uid, granted->gid) != 0) {
            LogSystemError(kHandoverUnit, __LINE__, errno);
        }
        AllowSearch(fs::RunDir());
        AllowSearch(EngineTempDirectory());
        for (const std::string& folder : {fs::MachineRoot(), fs::RunDir(), EngineTempDirectory()}) {
            if (!AccountSearches(folder, *granted)) {
                WriteLog("The web server's account " + granted->name + " cannot reach " + folder);
            }
        }
    }
    MakePageFolder(granted ? granted->uid : ::geteuid(), granted ? granted->gid : ::getegid());
    {
        std::lock_guard<std::mutex> hold(HandoverStateOf().lock);
        HandoverStateOf().granted = granted;
    }
    if (!account) return std::nullopt;
    return account->uid;
}

std::int32_t HandPageOver(std::int32_t result, web_rpc::Page& page) {
    if (result != web_rpc::kWebResultPage) return result;
    const std::string path = web_rpc::PageText(page);
    if (fs::DirName(path) != EngineTempDirectory()) return result;
    const std::string target = fs::JoinPath(fs::WebPageDir(), fs::BaseName(path));
    std::optional<WebServerAccount> granted;
    {
        std::lock_guard<std::mutex> hold(HandoverStateOf().lock);
        granted = HandoverStateOf().granted;
    }
    // Given to the account while it still lies where only the engine reaches it.
    const bool handed = (!granted || ::lchown(path.c_str(), granted->uid, granted->gid) == 0) &&
                        ::rename(path.c_str(), target.c_str()) == 0;
    if (!handed) {
        LogSystemError(kHandoverUnit, __LINE__, errno);
        ::unlink(path.c_str());
        web_rpc::SetPage(page, "");
        return 0;
    }
    if (!web_rpc::SetPage(page, target)) {
        ::unlink(target.c_str());
        return 0;
    }
    return result;
}

}  // namespace engine
