#include "tools/demo_support/subnets_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace demo {
namespace {

// The bytes of a network-order word read as a little-endian number.
std::uint32_t AsLittleEndian(const std::uint8_t bytes[4]) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::optional<std::string> Entry(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string address_text(text.substr(0, slash));
    in_addr address{};
    if (::inet_pton(AF_INET, address_text.c_str(), &address) != 1) return std::nullopt;
    const std::string_view length_text = text.substr(slash + 1);
    unsigned length = 0;
    const auto [end, error] = std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
    if (error != std::errc() || end != length_text.data() + length_text.size() || length > 32) return std::nullopt;

    std::uint8_t network[4];
    std::memcpy(network, &address, 4);
    std::uint8_t mask[4];
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned bits = length > 8 * i ? std::min(8u, length - 8 * i) : 0;
        mask[i] = static_cast<std::uint8_t>(0xFF00 >> bits);
        network[i] &= mask[i];
    }
    char entry[32];
    std::snprintf(entry, sizeof(entry), "0:%x:%x", AsLittleEndian(network), AsLittleEndian(mask));
    return std::string(entry);
}

}  // namespace

std::optional<std::string> SubnetsValue(std::string_view list) {
    std::string value;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::optional<std::string> entry = Entry(list.substr(0, comma));
        if (!entry) return std::nullopt;
        if (!value.empty()) value += ',';
        value += *entry;
        if (comma == std::string_view::npos) return value;
        list = list.substr(comma + 1);
    }
}

}  // namespace demo
