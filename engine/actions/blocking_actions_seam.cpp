#include "engine/actions/blocking_actions_seam.h"

#include "engine/actions/block_connection.h"
#include "engine/actions/block_log.h"
#include "engine/actions/blocked_user_notice.h"
#include "engine/actions/http_block_page.h"
#include "engine/actions/policy_message.h"

namespace engine {

static_assert(kBlockActionHttp == kBlockHttp);

BlockingActionCalls DefaultBlockingActionCalls() {
    return BlockingActionCalls{
        [](const capture::HardwareAddress& destination, std::span<const uint8_t> ip,
           std::span<const uint8_t> payload) { return PolicyMessage(destination, ip, payload); },
        [](const ConnectionEntry& entry, bool swapped, std::span<const uint8_t> request) {
            return SendHttpBlockPage(entry, swapped, request);
        },
        [](uint32_t sender, uint16_t kind, const capture::HardwareAddress& sender_hw,
           std::span<const uint8_t> ip, int* action, bool plain, bool force) {
            return BlockConnection(sender, kind, sender_hw, ip, action, plain, force);
        },
        [](uint32_t from, uint32_t to, int action, bool success) { LogBlock(from, to, action, success); },
        [](uint32_t a, uint32_t b, std::optional<std::string_view> text) {
            return NotifyBlockedUser(a, b, text);
        },
    };
}

BlockingActionCalls& BlockingActionsSeam() {
    static BlockingActionCalls calls = DefaultBlockingActionCalls();
    return calls;
}

}  // namespace engine
