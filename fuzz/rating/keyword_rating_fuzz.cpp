// Fuzzes the category and keyword loaders and the ratings over what they loaded.
//
// Input: the category file, the keyword file and the text to rate, separated by the byte 0x01
// (a missing part is empty). The same bytes are loaded as both files when there is no separator.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rating/keywords/category_table.h"
#include "rating/keywords/keyword_list.h"
#include "rating/keywords/rate_text.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string WriteTemp(std::string_view bytes) {
    char path[] = "/tmp/vtl-fuzz-keywordsXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view categories = input;
    std::string_view keywords = input;
    std::string_view text = input;
    const std::size_t first = input.find('\x01');
    if (first != std::string_view::npos) {
        categories = input.substr(0, first);
        const std::size_t second = input.find('\x01', first + 1);
        keywords = input.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
        text = second == std::string_view::npos ? std::string_view() : input.substr(second + 1);
    }
    const std::string category_path = WriteTemp(categories);
    const std::string keyword_path = WriteTemp(keywords);
    rating::LoadCategoryFile(category_path);
    rating::LoadKeywordFile(keyword_path);
    for (const rating::KeywordRecord& record : rating::KeywordList()) Check(record.category < rating::kCategorySlots);

    const std::string rated(text);
    const int category = rating::RateText("host", rated.c_str());
    Check(category >= 0 && category < rating::kCategorySlots);
    const int first_match = rating::RateTextByFirstMatch(1, rated.c_str());
    Check(first_match >= 0 && first_match < rating::kCategorySlots);
    rating::FindKeywordCategory(rated.c_str());
    rating::IsKeyword(rated.c_str());
    rating::AreCategoriesRelated(category, first_match);

    rating::ClearKeywords();
    rating::ClearCategories();
    std::remove(category_path.c_str());
    std::remove(keyword_path.c_str());
    return 0;
}
