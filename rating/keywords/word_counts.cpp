#include "rating/keywords/word_counts.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "rating/keywords/keyword_list.h"
#include "rating/keywords/rule_lines.h"

namespace rating {
namespace {

constexpr std::size_t kMaxCountedWord = 255;

std::map<std::string, long>& Counts() {
    static std::map<std::string, long> map;
    return map;
}

bool EndsWith(const std::string& word, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return word.size() > n && word.compare(word.size() - n, n, suffix) == 0;
}

}  // namespace

int CountWord(const char* text) {
    if (text == nullptr) return 0;
    std::string word;
    for (std::size_t i = 0; i < kMaxCountedWord && text[i] != '\0'; ++i) {
        if (IsWordDelimiter(text[i])) break;
        word.push_back(LowerAscii(text[i]));
    }
    if (word.empty()) return 0;
    auto& counts = Counts();
    auto it = counts.find(word);
    if (it == counts.end() && EndsWith(word, "es")) it = counts.find(word.substr(0, word.size() - 2));
    if (it == counts.end() && EndsWith(word, "s")) it = counts.find(word.substr(0, word.size() - 1));
    if (it != counts.end()) {
        ++it->second;
        return 1;
    }
    counts.emplace(word, 1);
    return 0;
}

void SaveWordCounts(const char* path) {
    if (std::FILE* file = OpenNamedFile(path != nullptr ? path : "", "w+")) {
        for (const auto& [word, count] : Counts()) std::fprintf(file, "%6ld=%s\n", count, word.c_str());
        std::fclose(file);
    }
    Counts().clear();
}

}  // namespace rating
