#include "engine/categories/category_section.h"

#include <algorithm>
#include <string_view>

#include "engine/categories/decimal_text.h"
#include "platform/fs/path.h"

namespace engine {
namespace {

bool InTable(int32_t n) {
    return n >= 0 && n < static_cast<int32_t>(kCategoryCount);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    });
}

}  // namespace

CategorySection ParseCategorySection(const std::vector<std::string>& lines) {
    CategorySection section;
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::string_view value = std::string_view(line).substr(equals + 1);
        if (platform::fs::EqualsIgnoreCase(key, "Version")) {
            section.version = DecimalOrZero(value);
            continue;
        }
        const std::optional<int32_t> n = LeadingDecimal(key);
        if (!n || !InTable(*n)) continue;
        if (!value.empty() && value.front() == '#') {
            const int32_t target = DecimalOrZero(value.substr(1));
            if (InTable(target)) section.aliases[*n] = target;
            continue;
        }
        section.aliases[*n] = *n;
        if (!section.names[*n]) section.named.push_back(static_cast<uint32_t>(*n));
        section.names[*n] = std::string(value);
    }
    return section;
}

std::array<int32_t, kCategoryCount> NameOrderOf(const CategorySection& section) {
    std::vector<uint32_t> sorted = section.named;
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return NameLess(*section.names[a], *section.names[b]);
    });
    std::array<int32_t, kCategoryCount> order{};
    for (size_t place = 0; place < sorted.size(); ++place) {
        order[sorted[place]] = static_cast<int32_t>(place);
    }
    return order;
}

}  // namespace engine
