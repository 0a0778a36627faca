#pragma once
// The [Categories] section of the settings file, as lines "key=value":
//   "<n>=<name>"  names category n (0-127): n is the key's leading decimal number, the name the
//                 whole value, so a key such as "0!" names category 0
//   "<n>=#<m>"    makes category n an alias of category m
//   "Version=<v>" the category list's version (key in any case)
// Lines whose number is negative or 128 or more, and aliases of such numbers, are ignored. A
// number named on several lines is named by the last one and counted once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr uint32_t kCategoryCount = 128;

struct CategorySection {
    int32_t version = 0;
    // n for a named category, m for an alias of m, 0 for a number not mentioned.
    std::array<int32_t, kCategoryCount> aliases{};
    std::array<std::optional<std::string>, kCategoryCount> names;
    // The named numbers, each once, in the order of their first naming line.
    std::vector<uint32_t> named;
};

CategorySection ParseCategorySection(const std::vector<std::string>& lines);

// The named numbers ordered by name (case-insensitive, ascending; equal names keep their order),
// and each one's place in that order: 0 for a number without a name.
std::array<int32_t, kCategoryCount> NameOrderOf(const CategorySection& section);

}  // namespace engine
