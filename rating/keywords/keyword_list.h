#pragma once
// The keyword list, loaded from the keyword file in file order, and the order numbers of the
// categories: the rank of a category's first keyword in the file (0 = the category has none).
// Category 0 is the stop-word category; a record of category 0 or less is a stop word.
//
// Only categories 0 to 99 can be rated. A keyword naming a category above 99 is skipped at load,
// and every array indexed by category holds kCategorySlots entries.

#include <array>
#include <string>
#include <vector>

namespace rating {

inline constexpr int kCategorySlots = 100;
inline constexpr std::size_t kMaxKeywordLength = 63;
inline constexpr int kDefaultWeight = 100;

// The characters that may follow a matched word; the end of the text counts as one too.
inline constexpr char kWordDelimiters[] = " ,;:/?!.'*()[]{}<>#\n\r\"";

struct KeywordRecord {
    int category = 0;
    int weight = kDefaultWeight;
    char word[kMaxKeywordLength + 1] = {};
};

struct CategoryOrder {
    std::array<int, kCategorySlots> order{};
    int counter = 0;  // order numbers given so far
};

// 1 when the keyword list holds at least one record afterwards, else 0. A file that cannot be
// opened returns 0 and changes nothing. Call after LoadCategoryFile: categories are found in the
// category table.
int LoadKeywordFile(const std::string& path);

// Zeroes the order numbers and their counter; with a path and a non-empty list, first writes the
// list to that file; then empties the list.
void ClearKeywords(const char* path = nullptr);

// Appends a lower-cased record without giving an order number. 1, or 0 for no word or a word of
// 64 characters or more.
int AddKeyword(const char* word, int category, int weight);

// 1 when some record's word is the beginning of `text` (without regard to case) and is followed
// there by the end, or by "s" or "es" and then a delimiter or the end.
int IsKeyword(const char* text);

const std::vector<KeywordRecord>& KeywordList();
const CategoryOrder& CategoryOrders();

// Whether `c` is one of kWordDelimiters (the terminating NUL is not).
bool IsWordDelimiter(char c);

// The C locale's lower case of one byte: A-Z only, bytes from 0x80 unchanged.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace rating
