#include "include/console/next_token.h"

#include <cstring>

namespace console {
namespace {

bool IsDelimiter(char c) { return c == '\0' || std::strchr("=,;:>\n", c) != nullptr; }

}  // namespace

int NextToken(char** cursor, std::size_t* remaining, char** token, char* delimiter) {
    char* const start = *cursor;
    if (*remaining == 0) {
        *token = start;
        return 0;
    }
    for (std::size_t i = 0; i < *remaining; ++i) {
        if (!IsDelimiter(start[i])) continue;
        if (delimiter != nullptr) *delimiter = start[i];
        start[i] = '\0';
        *token = start;
        *cursor = start + i + 1;
        *remaining -= i + 1;
        return static_cast<int>(i);
    }
    return -1;
}

}  // namespace console
