#include "rating/keywords/category_table.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fs/path.h"
#include "rating/keywords/rule_lines.h"

namespace rating {
namespace {

std::map<int, std::string>& Categories() {
    static std::map<int, std::string> table;
    return table;
}

std::vector<std::string>& Relationships() {
    static std::vector<std::string> lines;
    return lines;
}

enum class Section { kIgnored, kCategories, kRelationship };

}  // namespace

int LoadCategoryFile(const std::string& path) {
    std::FILE* file = OpenNamedFile(path, "r");
    if (file == nullptr) return 0;
    ClearCategories();
    Section section = Section::kIgnored;
    std::string line;
    while (ReadRuleLine(file, &line)) {
        if (!line.empty() && (line[0] == ';' || line[0] == '#')) continue;
        TrimLeadingSpace(&line);
        if (line.size() <= 1) continue;
        if (line[0] == '[') {
            if (platform::fs::EqualsIgnoreCase(line, "[Categories]")) {
                section = Section::kCategories;
            } else if (platform::fs::EqualsIgnoreCase(line, "[relationship]")) {
                section = Section::kRelationship;
            } else {
                section = Section::kIgnored;
            }
            continue;
        }
        if (section == Section::kRelationship) {
            Relationships().push_back(line);
        } else if (section == Section::kCategories) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string name = line.substr(equals + 1);
            // "#n" makes the category an alias of another in the engine's settings: no name here.
            if (!name.empty() && name[0] == '#') continue;
            const int number = std::atoi(line.substr(0, equals).c_str());
            Categories().emplace(number, std::move(name));
        }
    }
    std::fclose(file);
    return Categories().empty() ? 0 : 1;
}

void ClearCategories() {
    Categories().clear();
    Relationships().clear();
}

std::optional<std::string> GetCategoryName(int number) {
    const auto it = Categories().find(number);
    if (it == Categories().end()) return std::nullopt;
    return it->second;
}

std::optional<int> FindCategoryByName(const std::string& name) {
    for (const auto& [number, category] : Categories()) {
        if (platform::fs::EqualsIgnoreCase(category, name)) return number;
    }
    return std::nullopt;
}

bool HasCategory(int number) { return Categories().count(number) != 0; }

int AreCategoriesRelated(int a, int b) {
    if (a == b) return 1;
    char mark_a[16];
    char mark_b[16];
    std::snprintf(mark_a, sizeof mark_a, "=%d=", a);
    std::snprintf(mark_b, sizeof mark_b, "=%d=", b);
    for (const std::string& line : Relationships()) {
        if (line.find(mark_a) != std::string::npos && line.find(mark_b) != std::string::npos) return 1;
    }
    return 0;
}

const std::map<int, std::string>& CategoryTable() { return Categories(); }
const std::vector<std::string>& RelationshipLines() { return Relationships(); }

}  // namespace rating
