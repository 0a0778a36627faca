#include "platform/profile/profile_struct.h"

namespace platform::profile {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendByte(std::string& out, std::uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
}

}  // namespace

std::string EncodeStruct(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) {
        AppendByte(out, b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    AppendByte(out, sum);
    return out;
}

bool DecodeStruct(std::string_view text, std::span<std::uint8_t> out) {
    if (text.size() != (out.size() + 1) * 2) return false;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i <= out.size(); ++i) {
        const int hi = HexValue(text[2 * i]);
        const int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        const auto b = static_cast<std::uint8_t>((hi << 4) | lo);
        if (i == out.size()) return b == sum;
        out[i] = b;
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return false;  // not reached
}

}  // namespace platform::profile
