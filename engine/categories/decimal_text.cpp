#include "engine/categories/decimal_text.h"

#include <algorithm>
#include <limits>

namespace engine {

std::optional<int32_t> LeadingDecimal(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    const size_t digits = pos;
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'),
                                  int64_t{std::numeric_limits<int32_t>::max()} + 1);
    }
    if (pos == digits) return std::nullopt;
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t DecimalOrZero(std::string_view text) {
    return LeadingDecimal(text).value_or(0);
}

}  // namespace engine
