#pragma once
// Policy messages as a policy server sends them, written from the frame layout: the console
// protocol's header with the message type and data length, the data, and the big-endian check.

#include <cstdint>
#include <vector>

#include "engine/actions/policy_message_frame.h"

namespace test_actions {

inline std::vector<std::uint8_t> PolicyMessageBytes(std::uint16_t type,
                                                    const std::vector<std::uint8_t>& data = {}) {
    std::vector<std::uint8_t> bytes = {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0, 0, 1};
    bytes.push_back(static_cast<std::uint8_t>(type >> 8));
    bytes.push_back(static_cast<std::uint8_t>(type));
    bytes.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    bytes.push_back(static_cast<std::uint8_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    const std::uint32_t check = engine::PolicyMessageCheck(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(check >> shift));
    return bytes;
}

}  // namespace test_actions
