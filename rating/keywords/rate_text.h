#pragma once
// Rating a page's short text into one category by the keyword list: each keyword counts once, at
// its first whole-word occurrence; stop words blank their occurrence for the keywords after them;
// scores are weighed down by the rank of each category's first match in the text and then by the
// category's order number, and a category wins only with a score above 4 (or equal to 4 against
// the stop words' order number).
//
// A rating allocates nothing (its copy of the text and its arrays live on the stack) and only
// reads the tables, so several threads rate at once.

#include <array>

#include "rating/keywords/keyword_list.h"

namespace rating {

// Category 1 to 99, or 0 for none; 0 when `host` or `text` is missing.
int RateText(const char* host, const char* text);

// The scores of one rating after each step, for looking into a rating.
struct RatingTrace {
    std::array<int, kCategorySlots> matched{};      // after the keyword pass
    std::array<int, kCategorySlots> first_rank{};   // after pass 1 (rank of first position)
    std::array<int, kCategorySlots> final_score{};  // after the threshold and pass 2
};

int RateTextTraced(const char* host, const char* text, RatingTrace* trace);

// The category of the first record (list order) of weight 100 and category 1 to 99 with a
// counted occurrence in the text (stop words not applied); else 0.
int FindKeywordCategory(const char* text);

// The category whose first counted occurrence lies earliest in the text (equal positions: the
// lower order number), after the keyword and stop-word pass; 0 when none or when `flag` is 0.
int RateTextByFirstMatch(int flag, const char* text);

}  // namespace rating
