#include "rating/keywords/keyword_list.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rating/keywords/category_table.h"
#include "rating/keywords/rule_lines.h"

namespace rating {
namespace {

std::vector<KeywordRecord>& Keywords() {
    static std::vector<KeywordRecord> list;
    return list;
}

CategoryOrder& Orders() {
    static CategoryOrder orders;
    return orders;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(std::string text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// The category a keyword line names: a number the table holds, or a whole name found without
// regard to case; 0 (a stop word) otherwise.
int CategoryOfText(const std::string& text) {
    bool numeric = true;
    for (const char c : text) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ' ')) numeric = false;
    }
    if (numeric) {
        const int number = std::atoi(text.c_str());
        return HasCategory(number) ? number : 0;
    }
    return FindCategoryByName(text).value_or(0);
}

// Order numbers are kept for the stop-word category too; a negative category (a name of the
// table with a negative number) is a stop word and shares its slot.
int OrderSlot(int category) { return category > 0 ? category : 0; }

void Append(const std::string& word, int category, int weight) {
    KeywordRecord record;
    record.category = category;
    record.weight = weight;
    const std::size_t length = word.size() < kMaxKeywordLength ? word.size() : kMaxKeywordLength;
    for (std::size_t i = 0; i < length; ++i) record.word[i] = LowerAscii(word[i]);
    record.word[length] = '\0';
    Keywords().push_back(record);
}

}  // namespace

bool IsWordDelimiter(char c) { return c != '\0' && std::strchr(kWordDelimiters, c) != nullptr; }

int LoadKeywordFile(const std::string& path) {
    std::FILE* file = OpenNamedFile(path, "r");
    if (file == nullptr) return 0;
    ClearKeywords();
    std::string line;
    while (ReadRuleLine(file, &line)) {
        if (!line.empty() && (line[0] == ';' || line[0] == '#')) continue;
        TrimLeadingSpace(&line);
        if (line.size() < 2) continue;

        const std::size_t first = line.find(';');
        std::string word = line.substr(0, first);
        if (word.size() > kMaxKeywordLength) word.resize(kMaxKeywordLength);
        word = Trimmed(word);
        if (word.empty()) continue;

        int category = 0;
        int weight = kDefaultWeight;
        if (first != std::string::npos) {
            std::size_t start = first + 1;
            while (start < line.size() && line[start] == ' ') ++start;
            const std::size_t second = line.find(';', start);
            category = CategoryOfText(line.substr(start, second == std::string::npos ? std::string::npos : second - start));
            if (second != std::string::npos) {
                const std::string weight_text = line.substr(second + 1);
                if (!Trimmed(weight_text).empty()) weight = std::atoi(weight_text.c_str());
            }
        }
        if (category >= kCategorySlots) continue;

        CategoryOrder& orders = Orders();
        int& order = orders.order[OrderSlot(category)];
        if (order == 0) order = ++orders.counter;
        Append(word, category, weight);
    }
    std::fclose(file);
    return Keywords().empty() ? 0 : 1;
}

void ClearKeywords(const char* path) {
    Orders() = CategoryOrder{};
    if (path != nullptr && !Keywords().empty()) {
        if (std::FILE* file = OpenNamedFile(path, "w+")) {
            for (const KeywordRecord& record : Keywords()) {
                const std::string name = GetCategoryName(record.category).value_or("");
                if (record.weight != kDefaultWeight) {
                    std::fprintf(file, "%s; %s; %d\n", record.word, name.c_str(), record.weight);
                } else if (record.category != 0) {
                    std::fprintf(file, "%s; %s\n", record.word, name.c_str());
                } else {
                    std::fprintf(file, "%s\n", record.word);
                }
            }
            std::fclose(file);
        }
    }
    Keywords().clear();
}

int AddKeyword(const char* word, int category, int weight) {
    if (word == nullptr || *word == '\0' || std::strlen(word) > kMaxKeywordLength) return 0;
    Append(word, category, weight);
    return 1;
}

int IsKeyword(const char* text) {
    if (text == nullptr) return 0;
    const std::size_t length = std::strlen(text);
    for (const KeywordRecord& record : Keywords()) {
        const std::size_t n = std::strlen(record.word);
        if (n == 0 || n > length) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = LowerAscii(text[i]) == record.word[i];
        if (!same) continue;
        const char* rest = text + n;
        if (*rest == '\0') return 1;
        for (const char* suffix : {"s", "es"}) {
            const std::size_t s = std::strlen(suffix);
            bool matches = true;
            for (std::size_t i = 0; i < s && matches; ++i) matches = LowerAscii(rest[i]) == suffix[i];
            if (matches && (rest[s] == '\0' || IsWordDelimiter(rest[s]))) return 1;
        }
    }
    return 0;
}

const std::vector<KeywordRecord>& KeywordList() { return Keywords(); }
const CategoryOrder& CategoryOrders() { return Orders(); }

}  // namespace rating
