#pragma once
// The engine texts the category table splits, as a text source for tests.

#include <optional>
#include <string_view>

namespace engine::testing {

inline std::optional<std::string_view> CategoryTexts(unsigned id) {
    switch (id) {
        case 32:
            return "Not Rated;Neutral;Unproductive;Productive";
        case 101:
            return "Incoming/Outgoing";
        case 102:
            return "Data/Network Overhead/Error";
        default:
            return std::nullopt;
    }
}

}  // namespace engine::testing
