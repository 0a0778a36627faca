#include "engine/actions/block_action_calls.h"

#include "engine/decode/decoder_state.h"
#include "engine/rules/rule_table.h"
#include "platform/net/messenger_mailslot.h"

namespace engine {

BlockActionCalls DefaultBlockActionCalls() {
    BlockActionCalls calls;
    // Until the capture source is open nothing reaches the wire.
    calls.WriteFrame = [](std::span<const std::uint8_t>) { return false; };
    calls.OwnHardwareAddress = [] { return SharedDecoderState().OwnHardwareAddress(); };
    calls.GetIDAddress = [](std::uint32_t) -> std::uint32_t { return 0; };
    calls.GetIDNames = [](std::uint32_t) -> std::optional<IdNames> { return std::nullopt; };
    calls.GetRuleMessage = [](std::uint32_t index) -> std::optional<std::string> {
        std::string message = GetRuleMessage(static_cast<int>(index));
        if (message.empty()) return std::nullopt;
        return message;
    };
    // Without the NetWare client libraries no notice goes that way.
    calls.SendNetWareNotice = [](std::uint32_t, std::string_view) { return 0; };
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
