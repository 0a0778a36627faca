#include "platform/registry/hive.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/path.h"

namespace platform::registry {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kHeader = "vantrel-registry 1";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool SamePath(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!fs::EqualsIgnoreCase(a[i], b[i])) return false;
    }
    return true;
}

bool IsParentOf(const std::vector<std::string>& parent, const std::vector<std::string>& child) {
    if (child.size() != parent.size() + 1) return false;
    return SamePath(parent, std::vector<std::string>(child.begin(), child.end() - 1));
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '"' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0x0F];
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Splits one line into words and quoted texts (unescaped); false on a malformed text.
struct Token {
    std::string text;
    bool quoted = false;
};

bool Tokenize(std::string_view line, std::vector<Token>* tokens) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                const char c = line[i];
                if (c == '"') {
                    ++i;
                    break;
                }
                if (c == '%') {
                    if (i + 2 >= line.size()) return false;
                    const int hi = HexValue(line[i + 1]);
                    const int lo = HexValue(line[i + 2]);
                    if (hi < 0 || lo < 0) return false;
                    token.text += static_cast<char>((hi << 4) | lo);
                    i += 3;
                } else {
                    token.text += c;
                    ++i;
                }
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

bool ParseDword(const std::string& word, std::uint32_t* out) {
    if (word.size() != 10 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
    std::uint32_t n = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const int v = HexValue(word[i]);
        if (v < 0) return false;
        n = (n << 4) | static_cast<std::uint32_t>(v);
    }
    *out = n;
    return true;
}

bool ParseBytes(const std::string& word, std::vector<std::uint8_t>* out) {
    if (word.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        const int hi = HexValue(word[i]);
        const int lo = HexValue(word[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<std::uint8_t>((hi << 4) | lo));
    }
    return true;
}

bool ParseValue(const std::vector<Token>& t, NamedValue* out) {
    if (t.size() < 3 || !t[1].quoted || t[2].quoted) return false;
    out->name = t[1].text;
    const std::string& type = t[2].text;
    if (type == "sz") {
        if (t.size() != 4 || !t[3].quoted) return false;
        out->value = Value::String(t[3].text);
    } else if (type == "dword") {
        std::uint32_t n = 0;
        if (t.size() != 4 || t[3].quoted || !ParseDword(t[3].text, &n)) return false;
        out->value = Value::Dword(n);
    } else if (type == "multi_sz") {
        std::vector<std::string> texts;
        for (std::size_t i = 3; i < t.size(); ++i) {
            if (!t[i].quoted) return false;
            texts.push_back(t[i].text);
        }
        out->value = Value::MultiString(std::move(texts));
    } else if (type == "binary") {
        std::vector<std::uint8_t> bytes;
        if (t.size() > 4 || (t.size() == 4 && (t[3].quoted || !ParseBytes(t[3].text, &bytes)))) {
            return false;
        }
        out->value = Value::Binary(std::move(bytes));
    } else {
        return false;
    }
    return true;
}

std::string JoinPath(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& c : path) {
        if (!out.empty()) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::vector<std::string> Hive::SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        if (end > pos) parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    std::size_t skip = 0;
    if (!parts.empty() && (fs::EqualsIgnoreCase(parts[0], "HKLM") ||
                           fs::EqualsIgnoreCase(parts[0], "HKEY_LOCAL_MACHINE"))) {
        skip = 1;
    } else if (parts.size() >= 2 && fs::EqualsIgnoreCase(parts[0], "Registry") &&
               fs::EqualsIgnoreCase(parts[1], "Machine") && !path.empty() && path[0] == '\\') {
        skip = 2;
    }
    std::vector<std::string> out{"HKLM"};
    out.insert(out.end(), parts.begin() + static_cast<std::ptrdiff_t>(skip), parts.end());
    return out;
}

bool Hive::Parse(std::string_view text) {
    keys_.clear();
    bool header_seen = false;
    std::vector<std::string> current;  // the key of the value lines that follow
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        line.remove_prefix(first);
        if (!header_seen) {
            if (line != kHeader) return false;
            header_seen = true;
            continue;
        }
        std::vector<Token> tokens;
        if (!Tokenize(line, &tokens) || tokens.empty() || tokens[0].quoted) return false;
        if (tokens[0].text == "key") {
            if (tokens.size() != 2 || !tokens[1].quoted) return false;
            current = SplitPath(tokens[1].text);
            if (current.size() < 2) return false;
            CreateKey(current);
        } else if (tokens[0].text == "value") {
            NamedValue named;
            if (current.empty() || !ParseValue(tokens, &named)) return false;
            SetValue(current, named.name, named.value);
        } else {
            return false;
        }
    }
    return header_seen || text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string Hive::Serialize() const {
    std::string out(kHeader);
    out += '\n';
    for (const Key& key : keys_) {
        out += "key " + Quote(JoinPath(key.path)) + "\n";
        for (const NamedValue& v : key.values) {
            out += "value " + Quote(v.name) + " ";
            switch (v.value.type) {
                case ValueType::kString: out += "sz " + Quote(v.value.text); break;
                case ValueType::kDword: {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "0x%08X", v.value.number);
                    out += "dword ";
                    out += buf;
                    break;
                }
                case ValueType::kMultiString:
                    out += "multi_sz";
                    for (const std::string& t : v.value.texts) out += " " + Quote(t);
                    break;
                case ValueType::kBinary:
                    out += "binary ";
                    for (std::uint8_t b : v.value.bytes) {
                        out += kHexDigits[b >> 4];
                        out += kHexDigits[b & 0x0F];
                    }
                    break;
            }
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
        }
    }
    return out;
}

std::size_t Hive::Find(const std::vector<std::string>& path) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (SamePath(keys_[i].path, path)) return i;
    }
    return kNone;
}

bool Hive::HasKey(const std::vector<std::string>& path) const {
    return path.size() == 1 || Find(path) != kNone;
}

void Hive::CreateKey(const std::vector<std::string>& path) {
    // Each level is looked up in turn, so an existing ancestor's spelling carries on. The root
    // exists without a line of its own.
    std::vector<std::string> prefix;
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        prefix.push_back(path[depth]);
        if (depth == 0) continue;
        const std::size_t found = Find(prefix);
        if (found != kNone) {
            prefix = keys_[found].path;
        } else {
            keys_.push_back(Key{prefix, {}});
        }
    }
}

Error Hive::DeleteKey(const std::vector<std::string>& path) {
    if (path.size() <= 1) return Error::kAccessDenied;
    const std::size_t found = Find(path);
    if (found == kNone) return Error::kFileNotFound;
    for (const Key& key : keys_) {
        if (IsParentOf(path, key.path)) return Error::kAccessDenied;
    }
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(found));
    return Error::kSuccess;
}

std::vector<std::string> Hive::Subkeys(const std::vector<std::string>& path) const {
    std::vector<std::string> names;
    for (const Key& key : keys_) {
        if (IsParentOf(path, key.path)) names.push_back(key.path.back());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                auto lower = [](char c) {
                    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                };
                return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
            });
    });
    return names;
}

const std::vector<NamedValue>* Hive::Values(const std::vector<std::string>& path) const {
    const std::size_t found = Find(path);
    return found == kNone ? nullptr : &keys_[found].values;
}

const Value* Hive::FindValue(const std::vector<std::string>& path, std::string_view name) const {
    const std::vector<NamedValue>* values = Values(path);
    if (values == nullptr) return nullptr;
    for (const NamedValue& v : *values) {
        if (fs::EqualsIgnoreCase(v.name, name)) return &v.value;
    }
    return nullptr;
}

void Hive::SetValue(const std::vector<std::string>& path, std::string_view name,
                    const Value& value) {
    const std::size_t found = Find(path);
    if (found == kNone) return;
    for (NamedValue& v : keys_[found].values) {
        if (fs::EqualsIgnoreCase(v.name, name)) {
            v.value = value;
            return;
        }
    }
    keys_[found].values.push_back(NamedValue{std::string(name), value});
}

bool Hive::DeleteValue(const std::vector<std::string>& path, std::string_view name) {
    const std::size_t found = Find(path);
    if (found == kNone) return false;
    auto& values = keys_[found].values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (fs::EqualsIgnoreCase(it->name, name)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace platform::registry
