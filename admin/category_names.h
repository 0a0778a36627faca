#pragma once
// The program's list of site categories, read from [Categories] of the engine's settings file:
// one key per category number (decimal, below 128), its name the value's text after the first
// backquote when there is one, cut at the first comma; a name "#n" makes the number an alias of
// category n. The category whose key holds "!" is the one a site dialog offers when it has none
// of its own. New categories are the user's, numbered 63 to 127, each with a rating digit "0" in
// [Ratings] `Default` (one digit per category number).
//
// The engine reads the same section its own way (the whole value is its name); the names this
// program writes read the same in both, since a new name may hold no comma or backquote and may
// not begin with "#" (CheckNewCategoryName).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/error.h"

namespace admin {

inline constexpr int kCategoryNumbers = 128;
inline constexpr int kFirstUserCategory = 63;
inline constexpr int kLastUserCategory = 127;
// How much of [Categories] is read: the key list, and each value.
inline constexpr size_t kCategoryKeyListChars = 5000;
inline constexpr size_t kCategoryValueChars = 1000;
inline constexpr size_t kRatingDefaultDigits = 128;

// One entry of a category combo box: the name and its number as the item's data.
struct CategoryComboEntry {
    std::string name;
    int number = 0;
};

struct CategoryCombo {
    std::vector<CategoryComboEntry> entries;  // by number
    int selected = -1;                         // index into entries; -1 none
};

// The name a [Categories] value gives: after its first backquote (when it has one), up to its
// first comma.
std::string CategoryNameOfValue(std::string_view value);

class CategoryNames {
public:
    // `settings_path`: the engine's settings file, relative to the current directory (the
    // program directory) unless absolute.
    explicit CategoryNames(std::string settings_path = ".\\vtldata.ini");

    // Reads the names anew; 1.
    int Load();
    // The combo box's entries: every category whose name does not begin with "#"; selected is
    // the list's selected category, else the category whose key holds "!".
    CategoryCombo FillCombo() const;
    // The name of `number` (its low 8 bits), aliases followed to a name that is no alias; empty
    // for a number without a name, and for an alias chain that comes back on itself.
    std::string GetName(int number) const;
    // Adds a user category: its number, or -1 with the message left in *message (108: all 64
    // are named; 107: the settings could not be written, the cause in *error).
    int Add(std::string_view name, uint32_t* message, platform::fs::Error* error = nullptr);

    // The category a site dialog chose last, or -1.
    int selected = -1;

    const std::string& Name(int number) const;

private:
    std::string settings_path_;
    std::array<std::string, kCategoryNumbers> names_{};
    int default_number_ = -1;  // the number whose key holds "!"
};

// A new category name's text: the message (kIdsCategoryNameChars) when it holds a comma or a
// backquote or begins with "#", nothing when it is good.
std::optional<uint32_t> CheckNewCategoryName(std::string_view name);

}  // namespace admin
