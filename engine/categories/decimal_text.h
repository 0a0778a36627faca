#pragma once
// Decimal numbers in settings texts, read the way the C library's atoi reads them: blanks, an
// optional sign, then digits up to the first other character.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The leading number, or nothing when no digit follows the blanks and sign. Values beyond 32 bits
// saturate, so a long run of digits never reads as a small number.
std::optional<int32_t> LeadingDecimal(std::string_view text);

// The leading number, 0 when there is none.
int32_t DecimalOrZero(std::string_view text);

}  // namespace engine
