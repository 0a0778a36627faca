#include "rating/keywords/rule_lines.h"

#include <cctype>

#include "platform/fs/path.h"

namespace rating {

bool ReadRuleLine(std::FILE* file, std::string* line) {
    for (;;) {
        line->clear();
        bool too_long = false;
        int c = std::fgetc(file);
        if (c == EOF) return false;
        for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
            if (c == '\r') continue;
            if (line->size() == kMaxRuleLine) {
                too_long = true;
                continue;
            }
            line->push_back(static_cast<char>(c));
        }
        if (!too_long) return true;
        if (c == EOF) return false;
    }
}

std::FILE* OpenNamedFile(const std::string& path, const char* mode) {
    if (path.empty()) return nullptr;
    return std::fopen(platform::fs::ResolvePath(path).c_str(), mode);
}

void TrimLeadingSpace(std::string* line) {
    std::size_t i = 0;
    while (i < line->size() && std::isspace(static_cast<unsigned char>((*line)[i]))) ++i;
    line->erase(0, i);
}

}  // namespace rating
