#include "admin/group_password_model.h"

#include <algorithm>

#include "admin/admin_strings.h"
#include "admin/request_error_text.h"
#include "admin/user_group_list.h"
#include "include/password/change_password.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

namespace ui = platform::ui;

constexpr std::intptr_t kNoSelection = -1;

// The error text ends the sentence of its message itself, which has its own full stop.
std::string WithoutFinalStop(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

void WipeText(std::string& text) {
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
    text.shrink_to_fit();
}

void GroupPasswordModel::Open() {
    entries_.clear();
    entries_.push_back({LoadAdminString(kIdsPasswordAdminEntry), static_cast<std::intptr_t>(password::kAdministratorGroup)});
    entries_.push_back({LoadAdminString(kIdsPasswordGlobalEntry), 0});
    for (const UserGroupListEntry& group : ReadUserGroupList().entries) {
        entries_.push_back({group.name, static_cast<std::intptr_t>(group.id)});
    }
    selection_ = -1;
    Clear();
}

void GroupPasswordModel::Select(int index) {
    selection_ = index >= 0 && static_cast<size_t>(index) < entries_.size() ? index : -1;
    Clear();
}

PasswordMessage GroupPasswordModel::SetPassword(std::intptr_t group_data) {
    PasswordMessage message;
    // No selection is never the administrator, whose item data is 0xFFFFFFFF.
    if (group_data == kNoSelection || group_data < 0 || group_data > static_cast<std::intptr_t>(UINT32_MAX)) {
        message.text = LoadAdminString(kIdsPasswordNoSelection);
        message.style = ui::MB_OK | ui::MB_ICONEXCLAMATION;
        return message;
    }
    if (new_password != verify_password) {
        message.text = LoadAdminString(kIdsPasswordMismatch);
        message.style = ui::MB_OK | ui::MB_ICONEXCLAMATION;
        return message;
    }
    const auto group = static_cast<uint32_t>(group_data);
    message.result = password::ChangePassword(group, admin_password.c_str(), new_password.c_str());
    if (message.result != 0) {
        message.text = AdminStringWith(kIdsPasswordSetError,
                                       {WithoutFinalStop(RequestErrorText(static_cast<int>(message.result)))});
        message.style = ui::MB_OK | ui::MB_ICONEXCLAMATION;
        return message;
    }
    message.changed = true;
    message.text = LoadAdminString(group == password::kAdministratorGroup ? kIdsAdminPasswordChanged
                                                                          : kIdsGroupPasswordChanged);
    message.style = ui::MB_OK | ui::MB_ICONINFORMATION;
    return message;
}

void GroupPasswordModel::Clear() {
    WipeText(admin_password);
    WipeText(new_password);
    WipeText(verify_password);
}

}  // namespace admin
