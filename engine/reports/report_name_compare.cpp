#include "engine/reports/report_name_compare.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// Capital letters of code page 1252: A-Z, S, OE and Z with caron, Y with diaeresis, and
// 0xC0-0xDE except the multiplication sign; each has its small letter 0x20 above it (0x10 for
// the three with caron or ligature, 0xFF for Y with diaeresis).
unsigned char Fold(unsigned char c) {
    if (c == 0x9F) return 0xFF;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c;
}

}  // namespace

int CompareNamesNoCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int x = Fold(static_cast<unsigned char>(a[i]));
        const int y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace engine
