#pragma once
// The text form in which a private profile stores a binary record (a struct): each byte as two
// upper-case hexadecimal digits, then one more byte, the checksum: the sum of the bytes modulo
// 256. The 136-byte RuleInfo, for one, is kept this way, so this form is a stored file format.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::profile {

std::string EncodeStruct(std::span<const std::uint8_t> bytes);

// Fills `out` from `text` when the text holds exactly out.size() bytes and a matching checksum
// (digits in either case); false otherwise, `out` then being unspecified.
bool DecodeStruct(std::string_view text, std::span<std::uint8_t> out);

}  // namespace platform::profile
