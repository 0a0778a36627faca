#include "engine/actions/block_action_calls.h"

#include "engine/capture/capture_source.h"
#include "engine/decode/decoder_state.h"
#include "engine/identity/identity_tables.h"
#include "engine/netware/netware_users.h"
#include "engine/rules/rule_table.h"
#include "platform/net/messenger_mailslot.h"

namespace engine {

BlockActionCalls DefaultBlockActionCalls() {
    BlockActionCalls calls;
    // Until the capture source is open nothing reaches the wire (its write fails).
    calls.WriteFrame = [](std::span<const std::uint8_t> frame) {
        return TheCaptureSource().Write(frame);
    };
    calls.OwnHardwareAddress = [] { return SharedDecoderState().OwnHardwareAddress(); };
    calls.GetIDAddress = [](std::uint32_t id) -> std::uint32_t {
        return Identities().GetIDAddress(id);
    };
    calls.GetIDNames = [](std::uint32_t id) -> std::optional<IdNames> {
        char user[16] = {};
        char machine[40] = {};
        if (!Identities().GetIDNames(id, user, sizeof user, machine, sizeof machine)) {
            return std::nullopt;
        }
        return IdNames{user, machine};
    };
    calls.GetRuleMessage = [](std::uint32_t index) -> std::optional<std::string> {
        std::string message = GetRuleMessage(static_cast<int>(index));
        if (message.empty()) return std::nullopt;
        return message;
    };
    // Without the NetWare client libraries this gives 0 and the messenger carries the notice.
    calls.SendNetWareNotice = [](std::uint32_t id, std::string_view text) {
        return engine::SendNetWareNotice(id, text);
    };
    calls.WriteMessengerMailslot = [](std::uint32_t address, std::string_view machine_name,
                                      std::span<const std::uint8_t> data) {
        return platform::net::WriteMessengerMailslot(address, machine_name, data);
    };
    return calls;
}

BlockActionCalls& BlockActionSeam() {
    static BlockActionCalls calls = DefaultBlockActionCalls();
    return calls;
}

}  // namespace engine
