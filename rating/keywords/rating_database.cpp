#include "rating/keywords/rating_database.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "rating/keywords/category_table.h"
#include "rating/keywords/host_names.h"
#include "rating/keywords/rule_lines.h"

namespace rating {
namespace {

constexpr int kStartConfidence = 100;
constexpr int kAddedConfidence = 20;
constexpr std::size_t kMaxConfidenceValues = 20;

std::map<std::string, std::uint32_t>& Ratings() {
    static std::map<std::string, std::uint32_t> map;
    return map;
}

std::uint32_t Pack(int confidence, int category) {
    return (static_cast<std::uint32_t>(confidence) << 16) | (static_cast<std::uint32_t>(category) & 0xFFFFu);
}

// A "(n)" on the line: its number, the bracketed part blanked. -1 when there is none.
int TakeOwnConfidence(std::string* line) {
    const std::size_t open = line->find('(');
    if (open == std::string::npos) return -1;
    const std::size_t close = line->find(')', open);
    if (close == std::string::npos) return -1;
    const int value = std::atoi(line->c_str() + open + 1);
    for (std::size_t i = open; i <= close; ++i) (*line)[i] = ' ';
    return value;
}

}  // namespace

int LoadRatingDatabase(const char* path) {
    std::FILE* file = OpenNamedFile(path != nullptr ? path : kDefaultRatingDatabase, "r");
    if (file == nullptr) return -1;
    int confidence = kStartConfidence;
    int added = 0;
    std::string line;
    while (ReadRuleLine(file, &line)) {
        if (!line.empty() && (line[0] == ';' || line[0] == '#')) {
            const std::size_t at = line.find("confidence=");
            if (at != std::string::npos) confidence = std::atoi(line.c_str() + at + std::strlen("confidence="));
            continue;
        }
        const int own = TakeOwnConfidence(&line);
        int category = 0;
        char host[256] = {};
        if (std::sscanf(line.c_str(), "%d=%255s", &category, host) != 2) continue;
        std::string name = host;
        NormalizeHostName(&name, 1);
        if (name.empty()) continue;
        if (Ratings().emplace(name, Pack(own >= 0 ? own : confidence, category)).second) ++added;
    }
    std::fclose(file);
    return added;
}

int LookupRating(const std::string& host, int add, int* category) {
    const auto it = Ratings().find(host);
    if (it != Ratings().end()) {
        if (category != nullptr) *category = static_cast<int>(it->second & 0xFFFFu);
        return 1;
    }
    if (add != 0) Ratings().emplace(host, Pack(kAddedConfidence, 0));
    return 0;
}

int GetRatingConfidence(const std::string& host) {
    const auto it = Ratings().find(host);
    return it == Ratings().end() ? 0 : static_cast<int>(it->second >> 16);
}

void SaveRatingDatabase(int flag, const char* path) {
    if (flag == 0 || Ratings().empty()) return;
    std::FILE* file = OpenNamedFile(path != nullptr ? path : kDefaultRatingDatabase, "w+");
    if (file == nullptr) return;
    for (const auto& [host, value] : Ratings()) {
        const std::string name = GetCategoryName(static_cast<int>(value & 0xFFFFu)).value_or("");
        std::fprintf(file, "%s; %s\n", host.c_str(), name.c_str());
    }
    std::fclose(file);
    Ratings().clear();
}

void WriteConfidenceStats(const char* path) {
    std::vector<std::pair<int, int>> counts;
    for (const auto& [host, value] : Ratings()) {
        const int confidence = static_cast<int>(value >> 16);
        if (confidence == 0) continue;
        bool found = false;
        for (auto& [known, count] : counts) {
            if (known == confidence) {
                ++count;
                found = true;
            }
        }
        if (!found && counts.size() < kMaxConfidenceValues) counts.emplace_back(confidence, 1);
    }
    std::FILE* file = OpenNamedFile(path != nullptr ? path : kDefaultConfidenceStats, "w+");
    if (file == nullptr) return;
    for (const auto& [confidence, count] : counts) std::fprintf(file, "%3d=%d\n", confidence, count);
    std::fclose(file);
}

void ClearRatingDatabase() { Ratings().clear(); }

}  // namespace rating
