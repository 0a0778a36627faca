#include "tools/demo_support/subnets_text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "include/vtldata/subnets_text.h"

namespace demo {
namespace {

// One "address/length" as a flag-0 subnet in memory form, host bits cleared.
std::optional<Subnet> Entry(std::string_view text) {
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
    Subnet entry{};
    std::memcpy(&entry.address, network, 4);
    std::memcpy(&entry.mask, mask, 4);
    return entry;
}

}  // namespace

std::optional<std::string> SubnetsValue(std::string_view list) {
    std::vector<Subnet> entries;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::optional<Subnet> entry = Entry(list.substr(0, comma));
        if (!entry) return std::nullopt;
        entries.push_back(*entry);
        if (comma == std::string_view::npos) return vtldata::FormatSubnetsText(entries);
        list = list.substr(comma + 1);
    }
}

}  // namespace demo
