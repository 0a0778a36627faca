#include "admin/address_text.h"

#include <cctype>
#include <optional>

namespace admin {
namespace {

bool IsAddressBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One number as "%u" reads it (blanks, a sign, decimal digits), refused above 255.
std::optional<uint8_t> ReadOctet(std::string_view text, size_t* at) {
    size_t i = *at;
    while (i < text.size() && IsAddressBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[i++] - '0');
        if (value > 255) return std::nullopt;
    }
    if (i == digits) return std::nullopt;
    // "-0" is 0; any other negative number reads as a large unsigned one.
    if (negative && value != 0) return std::nullopt;
    *at = i;
    return static_cast<uint8_t>(value);
}

std::optional<IpAddress> ReadAddress(std::string_view text) {
    IpAddress address{};
    size_t at = 0;
    for (size_t n = 0; n < address.size(); ++n) {
        if (n > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const std::optional<uint8_t> octet = ReadOctet(text, &at);
        if (!octet) return std::nullopt;
        address[n] = *octet;
    }
    for (; at < text.size(); ++at) {
        if (!IsAddressBlank(text[at])) return std::nullopt;
    }
    return address;
}

uint32_t AsNumber(const IpAddress& a) {
    return (uint32_t{a[0]} << 24) | (uint32_t{a[1]} << 16) | (uint32_t{a[2]} << 8) | a[3];
}

IpAddress FromNumber(uint32_t n) {
    return {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

}  // namespace

std::string AddressToText(const IpAddress& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) +
           "." + std::to_string(address[3]);
}

uint32_t TextToAddress(std::string_view text) {
    const std::optional<IpAddress> address = ReadAddress(text);
    return address ? AsNumber(*address) : 0;
}

int ParseAddress(std::string_view text, IpAddress* address) {
    const std::optional<IpAddress> read = ReadAddress(text);
    *address = read.value_or(IpAddress{});
    return read ? 1 : 0;
}

uint32_t AddressRangeCount(const IpAddress& first, const IpAddress& last) {
    const uint32_t from = AsNumber(first);
    const uint32_t to = AsNumber(last);
    return to < from ? 0 : to - from + 1;
}

void NextAddress(IpAddress* address) { *address = FromNumber(AsNumber(*address) + 1); }

void PreviousAddress(IpAddress* address) { *address = FromNumber(AsNumber(*address) - 1); }

}  // namespace admin
