#pragma once
// Where the packet decoder meets the blocking actions: the policy-server messages heard on port
// 16233, and what it does to a connection a rule blocks (the block page, the forged frames, the
// block line and the notice). The calls in force can be replaced (tests); the defaults are the
// blocking actions themselves.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "include/capture/device_protocol.h"

namespace engine {

struct ConnectionEntry;

struct BlockingActionCalls {
    // PolicyMessage (destination hardware address, the packet from its IP header to the end of
    // the captured bytes, the transport payload) -> whether it was a policy message.
    std::function<bool(const capture::HardwareAddress& destination, std::span<const uint8_t> ip,
                       std::span<const uint8_t> payload)>
        PolicyMessage;
    // SendHttpBlockPage (the entry, whether the key was swapped, the request from its IP header)
    // -> whether the page was written in the low byte, the reset's result above it.
    std::function<int(const ConnectionEntry& entry, bool swapped, std::span<const uint8_t> request)>
        SendHttpBlockPage;
    // BlockConnection (the sender's EndpointID, the frame kind, the sender's hardware address,
    // the packet from its network header, out: the action for the block line, plain, force)
    // -> whether a frame was written.
    std::function<bool(uint32_t sender, uint16_t kind, const capture::HardwareAddress& sender_hw,
                       std::span<const uint8_t> ip, int* action, bool plain, bool force)>
        BlockConnection;
    // LogBlock (from, to, action index, success).
    std::function<void(uint32_t from, uint32_t to, int action, bool success)> LogBlock;
    // NotifyBlockedUser (A, B, the rule's message or none) -> 1 when done or not wanted.
    std::function<int(uint32_t a, uint32_t b, std::optional<std::string_view> text)> NotifyBlockedUser;
};

BlockingActionCalls& BlockingActionsSeam();
BlockingActionCalls DefaultBlockingActionCalls();

// Action indexes of the block line.
inline constexpr int kBlockActionHttp = 3;

}  // namespace engine
