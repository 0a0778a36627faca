#include "platform/oci/statement_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform::oci {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Index just past a quoted run that starts at sql[i] with `quote`; a doubled quote stays inside.
std::size_t SkipQuoted(std::string_view sql, std::size_t i, char quote) {
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != quote) continue;
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return sql.size();
}

// Index of the first character that is not blank or in a comment, from i on.
std::size_t SkipBlanksAndComments(std::string_view sql, std::size_t i) {
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

TranslatedStatement TranslatePlaceholders(std::string_view sql) {
    TranslatedStatement out;
    out.text.reserve(sql.size() + 8);
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = SkipQuoted(sql, i, c);
            out.text.append(sql.substr(i, end - i));
            i = end;
        } else if (sql.compare(i, 2, "--") == 0 || sql.compare(i, 2, "/*") == 0) {
            const std::size_t end = SkipBlanksAndComments(sql, i);
            out.text.append(sql.substr(i, end - i));
            i = end;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out.text.append("::");
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() &&
                   (std::isdigit(static_cast<unsigned char>(sql[i + 1])) || IsNameStart(sql[i + 1]))) {
            std::size_t end = i + 1;
            while (end < sql.size() && IsNameChar(sql[end])) ++end;
            const std::string name = Lower(sql.substr(i + 1, end - i - 1));
            auto found = std::find(out.names.begin(), out.names.end(), name);
            if (found == out.names.end()) {
                out.names.push_back(name);
                found = out.names.end() - 1;
            }
            out.text += '$';
            out.text += std::to_string(found - out.names.begin() + 1);
            i = end;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

bool IsDataDefinition(std::string_view sql) {
    std::size_t i = SkipBlanksAndComments(sql, 0);
    std::size_t end = i;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
    const std::string word = Lower(sql.substr(i, end - i));
    return word == "drop" || word == "create" || word == "alter" || word == "truncate" ||
           word == "analyze";
}

std::optional<ServerText> ParseServerText(std::string_view server) {
    ServerText out;
    if (server.empty()) return out;
    const std::size_t slash = server.rfind('/');
    if (slash == std::string_view::npos) {
        out.database = std::string(server);
        return out;
    }
    out.database = std::string(server.substr(slash + 1));
    std::string_view address = server.substr(0, slash);
    const std::size_t colon = address.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = address.substr(colon + 1);
        if (port.empty() || !std::all_of(port.begin(), port.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            return std::nullopt;
        }
        out.port = std::string(port);
        address = address.substr(0, colon);
    }
    out.host = std::string(address);
    if (out.database.empty()) return std::nullopt;
    return out;
}

namespace {

// Splits "digits[.zeros]" after an optional sign; false when it is not a whole number.
bool WholeDigits(std::string_view text, bool* negative, std::string_view* digits) {
    *negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        *negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; })) {
            return false;
        }
        text = text.substr(0, dot);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return false;
    }
    *digits = text;
    return true;
}

}  // namespace

std::optional<std::uint64_t> ParseUnsignedWholeNumber(std::string_view text) {
    bool negative = false;
    std::string_view digits;
    if (!WholeDigits(text, &negative, &digits)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative && value != 0) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    bool negative = false;
    std::string_view digits;
    if (!WholeDigits(text, &negative, &digits)) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace platform::oci
