#include "platform/isapi/response_header.h"

#include <array>
#include <string_view>

namespace platform::isapi {
namespace {

bool IsTokenCharacter(char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool IsFramingHeader(std::string_view name) {
    static constexpr std::array<std::string_view, 3> kFraming{"Content-Length", "Transfer-Encoding",
                                                              "Connection"};
    for (std::string_view framing : kFraming) {
        if (EqualsIgnoringCase(name, framing)) return true;
    }
    return false;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<unsigned> StatusCode(std::string_view status) {
    status = TrimBlanks(status);
    if (status.empty()) return 200;
    if (status.size() < 3) return std::nullopt;
    unsigned code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (status[i] < '0' || status[i] > '9') return std::nullopt;
        code = code * 10 + static_cast<unsigned>(status[i] - '0');
    }
    if (status.size() > 3 && status[3] != ' ') return std::nullopt;
    if (code < 100 || code > 599) return std::nullopt;
    return code;
}

}  // namespace

std::optional<ResponseHead> ParseResponseHeader(std::string_view status, std::string_view header) {
    const std::optional<unsigned> code = StatusCode(status);
    if (!code) return std::nullopt;
    ResponseHead head;
    head.status_code = *code;
    while (!header.empty()) {
        std::size_t end = header.find('\n');
        std::string_view line = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) {
            head.body_start.assign(header);
            break;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        for (char c : name) {
            if (!IsTokenCharacter(c)) return std::nullopt;
        }
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        for (char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7f) return std::nullopt;
        }
        if (IsFramingHeader(name)) continue;
        head.headers.emplace_back(std::string(name), std::string(value));
    }
    return head;
}

}  // namespace platform::isapi
