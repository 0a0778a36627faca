#include "common/user_groups/user_groups.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/user_groups/engine_settings_file.h"
#include "common/user_groups/user_group_keys.h"
#include "include/password/group_password_file.h"
#include "platform/fs/locked_update.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/profile.h"

namespace user_groups {
namespace {

using platform::fs::Error;
using platform::profile::IniDocument;
using platform::profile::Profile;

Profile Settings() {
    return Profile(kEngineSettingsFile);
}

// One locked read-modify-write of the settings file: `edit` changes the document, or returns an
// error to leave the file as it was.
template <typename Edit>
Error EditSettings(Edit edit) {
    return platform::fs::UpdateFileLocked(kEngineSettingsFile, [&](std::string& text, bool) {
        IniDocument doc(text);
        const Error error = edit(doc);
        if (error == Error::kSuccess) text = doc.Serialize();
        return error;
    });
}

// What the settings file can hold as a value: it is line based, so no line break, and no NUL.
bool StorableName(const char* name) {
    return std::string_view(name).find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::vector<uint32_t> ReadUserGroupIds() {
    return GroupIdsFromKeys(Settings().GetKeys(kUserGroupsSection));
}

std::vector<uint32_t> ReadUserGroupMembers(uint32_t id) {
    std::vector<uint32_t> members;
    if (id == 0) return members;
    const Profile ini = Settings();
    const std::string section = UserGroupSection(id);
    const int32_t n_users = ini.GetInt(section, "nUsers", 0);
    const size_t last_key = n_users > 0 ? static_cast<size_t>(n_users - 1) / kMembersPerKey : 0;
    for (size_t k = 0; k <= last_key; ++k) {
        std::string text = ini.GetString(section, MemberKeyName(k));
        if (text.size() > kMaxMemberKeyChars) text.resize(kMaxMemberKeyChars);
        ParseMemberKey(text, members);
    }
    return members;
}

int GetUserGroupCount() {
    return static_cast<int>(Settings().GetKeys(kUserGroupsSection).size());
}

bool GetUserGroupName(uint32_t id, char* buffer, int size) {
    if (id == 0 || buffer == nullptr || size <= 0) return false;
    const std::string name = Settings().GetString(UserGroupSection(id), "Name");
    const size_t length = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::copy_n(name.data(), length, buffer);
    buffer[length] = '\0';
    return true;
}

bool GetNextUserGroup(uint32_t* id) {
    if (id == nullptr) return false;
    const std::vector<uint32_t> ids = ReadUserGroupIds();
    const auto next = std::upper_bound(ids.begin(), ids.end(), *id);
    if (next == ids.end()) return false;
    *id = *next;
    return true;
}

uint32_t SetUserGroup(uint32_t id, const char* name) {
    // Checked before anything is written, so a refused name leaves no empty group behind.
    if (name == nullptr || !StorableName(name)) return 0;
    uint32_t chosen = id;
    const Error error = EditSettings([&](IniDocument& doc) {
        if (chosen == 0) {
            chosen = NewUserGroupId(GroupIdsFromKeys(doc.Keys(kUserGroupsSection)));
            if (chosen == 0) return Error::kNoMoreItems;
        }
        doc.Set(kUserGroupsSection, UserGroupKey(chosen), "");
        doc.Set(UserGroupSection(chosen), "Name", name);
        return Error::kSuccess;
    });
    return error == Error::kSuccess ? chosen : 0;
}

bool DeleteUserGroup(uint32_t id) {
    if (id == 0) return false;
    const Error error = EditSettings([&](IniDocument& doc) {
        doc.DeleteSection(UserGroupSection(id));
        doc.DeleteKey(kUserGroupsSection, UserGroupKey(id));
        return Error::kSuccess;
    });
    // The record goes even when the file could not be changed: a password must not outlive its
    // group, or a later group given the same id would inherit it.
    const uint32_t password_result = password::DeleteGroupPassword(id);
    return error == Error::kSuccess && password_result == password::kPasswordOk;
}

int GetUserGroupMembers(uint32_t id, uint32_t* buffer, int capacity) {
    if (id == 0) return 0;
    if (buffer == nullptr || capacity <= 0) {
        const int32_t n_users = Settings().GetInt(UserGroupSection(id), "nUsers", 0);
        if (n_users > 0) return n_users;
    }
    const std::vector<uint32_t> members = ReadUserGroupMembers(id);
    if (buffer != nullptr && capacity > 0) {
        std::copy_n(members.begin(), std::min(members.size(), static_cast<size_t>(capacity)),
                    buffer);
    }
    return static_cast<int>(members.size());
}

bool SetUserGroupMembers(uint32_t id, std::span<const uint32_t> members) {
    if (id == 0) return false;
    std::vector<uint32_t> list(members.begin(), members.end());
    const bool unchanged = UserGroupHasIPRange(id) != 0 || ReduceMachineMembers(list);
    const std::string section = UserGroupSection(id);
    const auto keys = FormatMemberKeys(list);
    const Error error = EditSettings([&](IniDocument& doc) {
        for (const auto& [key, value] : keys) doc.Set(section, key, value);
        doc.Set(section, "nUsers", std::to_string(list.size()));
        return Error::kSuccess;
    });
    return unchanged && error == Error::kSuccess;
}

int UserGroupHasIPRange(uint32_t id) {
    if (id == 0) return 0;
    return Settings().GetInt(UserGroupSection(id), "HasIPRange", 0);
}

bool SetUserGroupHasIPRange(uint32_t id, int flag) {
    if (id == 0) return false;
    return Settings().WriteString(UserGroupSection(id), "HasIPRange", flag != 0 ? "1" : "0") ==
           Error::kSuccess;
}

}  // namespace user_groups
