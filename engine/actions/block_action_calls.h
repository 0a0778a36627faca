#pragma once
// What the blocking actions use of other parts of the engine, in one replaceable table: the
// capture source's write, the engine's own hardware address, the identity tables, the blocking
// rules' messages, the NetWare notice route and the messenger mailslot. The calls in force can be
// replaced (tests); the defaults are what the engine has built.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "include/capture/device_protocol.h"

namespace engine {

struct IdNames {
    std::string user;     // at most 15 characters
    std::string machine;  // the machine's or the site's name, at most 39 characters
};

struct BlockActionCalls {
    // CaptureSource::Write: whether the whole frame was sent.
    std::function<bool(std::span<const std::uint8_t> frame)> WriteFrame;
    // The source of every forged frame: the engine's own hardware address.
    std::function<capture::HardwareAddress()> OwnHardwareAddress;
    // GetIDAddress: a machine's or site's IP address (network byte order), 0 when it has none.
    std::function<std::uint32_t(std::uint32_t id)> GetIDAddress;
    // The user and machine (or site) names of an ID; none when the ID cannot be read.
    std::function<std::optional<IdNames>(std::uint32_t id)> GetIDNames;
    // GetRuleMessage: the message of an enabled rule, or none.
    std::function<std::optional<std::string>(std::uint32_t rule_index)> GetRuleMessage;
    // SendNetWareNotice: nonzero when a NetWare server delivered the notice.
    std::function<int(std::uint32_t id, std::string_view text)> SendNetWareNotice;
    // The messenger mailslot of a machine: 0 when written, else the system error.
    std::function<int(std::uint32_t address, std::string_view machine_name,
                      std::span<const std::uint8_t> data)>
        WriteMessengerMailslot;
};

BlockActionCalls& BlockActionSeam();
BlockActionCalls DefaultBlockActionCalls();

}  // namespace engine
