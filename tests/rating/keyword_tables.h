#pragma once
// Loads a category file and a keyword file written from texts, for the keyword rating tests.

#include <string>

#include "rating/keywords/category_table.h"
#include "rating/keywords/keyword_list.h"
#include "tests/support/temp_dir.h"

namespace rating::test_keywords {

inline constexpr char kCategories[] =
    "[Categories]\n1=News\n3=Sports\n5=Golf\n7=Travel\n9=Cars\n12=Shopping\n";

// Loads both tables; the keyword file's result.
inline int LoadTables(const test_support::TempDir& dir, const std::string& keywords,
                      const std::string& categories = kCategories) {
    ClearKeywords();
    ClearCategories();
    LoadCategoryFile(dir.WriteFile("vtldata.ini", categories));
    return LoadKeywordFile(dir.WriteFile("keywords.txt", keywords));
}

}  // namespace rating::test_keywords
