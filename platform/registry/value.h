#pragma once
// A typed registry value. The type numbers are the other platform's, since the diagnostics
// program reports them and raw reads (a value read as 4 bytes whatever its type) see the same
// bytes as there.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class ValueType : std::uint32_t {
    kString = 1,
    kBinary = 3,
    kDword = 4,
    kMultiString = 7,
};

struct Value {
    ValueType type = ValueType::kString;
    std::string text;                // kString
    std::uint32_t number = 0;        // kDword
    std::vector<std::string> texts;  // kMultiString
    std::vector<std::uint8_t> bytes; // kBinary

    static Value String(std::string_view text);
    static Value Dword(std::uint32_t number);
    static Value MultiString(std::vector<std::string> texts);
    static Value Binary(std::vector<std::uint8_t> bytes);

    // The data as a raw value read returns it: a text with its terminating NUL; a number as 4
    // little-endian bytes; each text of a list with its NUL, then one more NUL; the bytes.
    std::vector<std::uint8_t> RawData() const;

    bool operator==(const Value& other) const = default;
};

}  // namespace platform::registry
