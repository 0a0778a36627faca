#include "engine/reports/template_text.h"

#include <algorithm>
#include <cctype>

namespace engine {

long FindNthText(std::string_view text, std::size_t start, std::string_view pattern, int n) {
    if (pattern.empty() || n < 1 || start > text.size()) return -1;
    long found = -1;
    std::size_t from = start;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string_view::npos) break;
        found = static_cast<long>(at);
        from = at + pattern.size();
    }
    return found;
}

int InsertText(std::string* buffer, std::size_t offset, std::string_view insert) {
    if (buffer == nullptr || offset > buffer->size()) return 0;
    buffer->insert(offset, insert);
    return 1;
}

int ReplaceFirstText(std::string* buffer, std::string_view pattern, const std::string_view* replacement) {
    if (buffer == nullptr || pattern.empty()) return 0;
    const std::size_t at = buffer->find(pattern);
    if (at == std::string::npos) return 0;
    buffer->replace(at, pattern.size(), replacement != nullptr ? *replacement : std::string_view());
    return 1;
}

long ExtractTableRow(std::string_view text, int n, std::string* out, std::size_t out_size,
                     std::string_view open, std::string_view close) {
    out->clear();
    if (open.empty() || n < 1) return -1;
    // The n-th opening exactly: with fewer rows there is no n-th row.
    std::size_t start = std::string_view::npos;
    for (std::size_t from = 0, i = 0; i < static_cast<std::size_t>(n); ++i) {
        start = text.find(open, from);
        if (start == std::string_view::npos) return -1;
        from = start + open.size();
    }
    const long at = static_cast<long>(start);
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos) return at;
    const std::size_t length = end + close.size() - start;
    if (length + 3 <= out_size) {
        out->assign(text.substr(start, length));
        out->append("\r\n");
    }
    return at;
}

std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t start) {
    if (start > text.size()) return std::string_view::npos;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                pattern.begin(), pattern.end(), [](char a, char b) {
                                    return std::tolower(static_cast<unsigned char>(a)) ==
                                           std::tolower(static_cast<unsigned char>(b));
                                });
    if (it == text.end() && !pattern.empty()) return std::string_view::npos;
    return static_cast<std::size_t>(it - text.begin());
}

}  // namespace engine
