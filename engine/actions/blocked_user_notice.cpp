#include "engine/actions/blocked_user_notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/block_action_calls.h"
#include "engine/actions/block_actions_state.h"
#include "engine/actions/block_page_text.h"
#include "engine/actions/text_inserts.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"

namespace engine {
namespace {

constexpr char kUnit[] = "BLOCKING";
constexpr std::uint32_t kRemoteSiteBit = 0x80000000u;

std::string Message(unsigned id, std::initializer_list<std::string_view> inserts) {
    return FillTextInserts(EngineStringText(id).value_or(""), inserts);
}

}  // namespace

bool SendMessengerPopup(std::string_view sender, std::uint32_t address, std::string_view machine_name,
                        std::string_view recipient, std::string_view text) {
    std::vector<std::uint8_t> notice;
    notice.insert(notice.end(), sender.begin(), sender.end());
    notice.push_back(0);
    notice.insert(notice.end(), recipient.begin(), recipient.end());
    notice.push_back(0);
    if (notice.size() > kMessengerNoticeLimit) notice.resize(kMessengerNoticeLimit);
    const std::size_t room = kMessengerNoticeLimit - notice.size();
    notice.insert(notice.end(), text.begin(), text.begin() + std::min(room, text.size()));

    const int error = BlockActionSeam().WriteMessengerMailslot(address, machine_name, notice);
    if (error != 0) LogSystemError(kUnit, __LINE__, error);
    return error == 0;
}

int NotifyBlockedUser(std::uint32_t a, std::uint32_t b, std::optional<std::string_view> text) {
    if (Settings().SendBlockMessage == 0) return 1;
    const BlockActionCalls& calls = BlockActionSeam();
    const bool a_is_site = (a & kRemoteSiteBit) != 0;
    const std::uint32_t site = a_is_site ? a : b;
    const std::uint32_t user = a_is_site ? b : a;

    std::string notice_text;
    if (text && !text->empty()) {
        notice_text.assign(*text);
    } else {
        const auto site_names = calls.GetIDNames(site);
        notice_text = Message(kMsgConnectionNotPermitted, {site_names ? site_names->machine : ""});
    }

    const std::string computer = BlockingComputerName();
    if (calls.SendNetWareNotice(user, Message(kMsgNoticeFrom, {computer, notice_text})) != 0) return 1;

    const auto user_names = calls.GetIDNames(user).value_or(IdNames{});
    return SendMessengerPopup(Message(kMsgNoticeSender, {computer}), calls.GetIDAddress(user),
                              user_names.machine, user_names.user, notice_text)
               ? 1
               : 0;
}

}  // namespace engine
