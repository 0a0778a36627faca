#include "platform/dao/jet_sql.h"

#include <cctype>

namespace platform::dao {

namespace {

constexpr char kSource[] = "DAO.QueryDef";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() <= word.size() || !SameName(text.substr(0, word.size()), word)) return false;
    return IsSpace(text[word.size()]);
}

bool TypeFromName(std::string_view name, VarType* type) {
    static constexpr struct {
        const char* name;
        VarType type;
    } kTypes[] = {
        {"long", VarType::I4},     {"integer", VarType::I4},  {"int", VarType::I4},
        {"integer4", VarType::I4}, {"counter", VarType::I4},  {"short", VarType::I2},
        {"smallint", VarType::I2}, {"integer2", VarType::I2}, {"byte", VarType::I2},
        {"text", VarType::Text},   {"char", VarType::Text},   {"varchar", VarType::Text},
        {"string", VarType::Text}, {"memo", VarType::Text},
    };
    for (const auto& t : kTypes) {
        if (SameName(name, t.name)) {
            *type = t.type;
            return true;
        }
    }
    return false;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

HRESULT ParseDeclaration(std::string_view item, JetParameter* out) {
    item = Trim(item);
    std::string_view name;
    std::string_view rest;
    if (!item.empty() && item.front() == '[') {
        const std::size_t close = item.find(']');
        if (close == std::string_view::npos) return Fail(kSyntaxError, kSource);
        name = item.substr(1, close - 1);
        rest = item.substr(close + 1);
    } else {
        std::size_t end = 0;
        while (end < item.size() && !IsSpace(item[end])) ++end;
        name = item.substr(0, end);
        rest = item.substr(end);
    }
    rest = Trim(rest);
    // A size such as "Text (255)" or "Text(255)" says nothing the layer needs.
    const std::size_t paren = rest.find('(');
    if (paren != std::string_view::npos) rest = Trim(rest.substr(0, paren));
    if (name.empty() || !TypeFromName(rest, &out->type)) {
        return Fail(kSyntaxError, kSource,
                    "Syntax error in PARAMETERS declaration '" + std::string(item) + "'.");
    }
    out->name = std::string(name);
    return kOk;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

HRESULT TranslateJetQuery(std::string_view jet, JetQuery* out) {
    out->parameters.clear();
    out->sql.clear();
    std::string_view body = jet;
    while (!body.empty() && IsSpace(body.front())) body.remove_prefix(1);
    if (StartsWithWord(body, "parameters")) {
        const std::size_t semicolon = body.find(';');
        if (semicolon == std::string_view::npos) {
            return Fail(kSyntaxError, kSource, "PARAMETERS declaration without ';'.");
        }
        std::string_view list = body.substr(10, semicolon - 10);
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            JetParameter p;
            const HRESULT hr = ParseDeclaration(list.substr(0, comma), &p);
            if (hr != kOk) return hr;
            out->parameters.push_back(std::move(p));
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
        body.remove_prefix(semicolon + 1);
    }

    std::string& sql = out->sql;
    sql.reserve(body.size());
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        if (c == '\'' || c == '"') {
            // A quoted text is copied whole, doubled quotes included.
            std::size_t j = i + 1;
            while (j < body.size()) {
                if (body[j] == c) {
                    if (j + 1 < body.size() && body[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const std::size_t end = j < body.size() ? j + 1 : j;
            sql.append(body.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '[') {
            const std::size_t close = body.find(']', i);
            if (close != std::string_view::npos) {
                const std::string_view name = body.substr(i + 1, close - i - 1);
                std::size_t k = 0;
                while (k < out->parameters.size() && !SameName(out->parameters[k].name, name)) ++k;
                if (k < out->parameters.size()) {
                    sql += '?';
                    sql += std::to_string(k + 1);
                } else {
                    sql.append(body.substr(i, close + 1 - i));
                }
                i = close + 1;
                continue;
            }
        }
        sql.push_back(c);
        ++i;
    }
    return kOk;
}

}  // namespace platform::dao
