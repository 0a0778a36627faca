#include "platform/profile/ini_document.h"

#include "platform/fs/path.h"

namespace platform::profile {
namespace {

constexpr std::size_t kNone = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
    const std::size_t first_lf = text.find('\n');
    if (first_lf != std::string_view::npos) {
        eol_ = (first_lf > 0 && text[first_lf - 1] == '\r') ? "\r\n" : "\n";
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // A CR before the LF is the line end of a CR LF file; in an LF file it is the line's own
        // (as written back, so a line keeps its text however often the file is rewritten).
        if (eol_ == "\r\n" && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        lines_.push_back(Parse(raw));
        pos = end + 1;
    }
}

IniDocument::Line IniDocument::Parse(std::string_view raw) {
    Line line;
    line.text = std::string(raw);
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty()) {
        line.kind = Kind::kBlank;
        return line;
    }
    if (trimmed.front() == ';') {
        line.kind = Kind::kComment;
        return line;
    }
    if (trimmed.front() == '[') {
        const std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::kSection;
            // Blanks around the name are no part of it, as a look-up trims the name it is given.
            line.name = std::string(Trim(trimmed.substr(1, close - 1)));
            return line;
        }
        // Without its "]" the line is read as an entry, as the other platform reads it.
    }
    line.kind = Kind::kEntry;
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        line.name = std::string(trimmed);
    } else {
        line.name = std::string(Trim(trimmed.substr(0, eq)));
        line.value = std::string(Trim(trimmed.substr(eq + 1)));
        line.has_value = true;
    }
    return line;
}

IniDocument::Line IniDocument::MakeEntry(std::string_view key, std::string_view value) {
    std::string text(key);
    text += '=';
    text += value;
    return Parse(text);
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += eol_;
    }
    return out;
}

std::size_t IniDocument::FindSection(std::string_view section) const {
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::kSection && fs::EqualsIgnoreCase(lines_[i].name, wanted)) {
            return i;
        }
    }
    return kNone;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
    return i;
}

std::size_t IniDocument::FindEntry(std::size_t header, std::string_view key) const {
    const std::string_view wanted = Trim(key);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::kEntry && fs::EqualsIgnoreCase(lines_[i].name, wanted)) return i;
    }
    return kNone;
}

const std::string* IniDocument::FindValue(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == kNone) return nullptr;
    const std::size_t entry = FindEntry(header, key);
    if (entry == kNone || !lines_[entry].has_value) return nullptr;
    return &lines_[entry].value;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const std::size_t header = FindSection(section);
    if (header == kNone) return out;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::kEntry) continue;
        out.push_back(line.has_value ? line.name + "=" + line.value : line.name);
    }
    return out;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    std::vector<std::string> out;
    const std::size_t header = FindSection(section);
    if (header == kNone) return out;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::kEntry) out.push_back(lines_[i].name);
    }
    return out;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (line.kind != Kind::kSection) continue;
        bool seen = false;
        for (const std::string& name : out) seen = seen || fs::EqualsIgnoreCase(name, line.name);
        if (!seen) out.push_back(line.name);
    }
    return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t header = FindSection(section);
    if (header == kNone) {
        if (!lines_.empty() && lines_.back().kind != Kind::kBlank) lines_.push_back(Parse(""));
        lines_.push_back(Parse("[" + std::string(section) + "]"));
        lines_.push_back(MakeEntry(key, value));
        return;
    }
    const std::size_t entry = FindEntry(header, key);
    if (entry != kNone) {
        Line& line = lines_[entry];
        if (line.has_value && line.value == Trim(value)) return;  // leave the line's text alone
        line = MakeEntry(line.name, value);
        return;
    }
    // After the section's last entry or comment, so blank lines before the next section stay.
    std::size_t insert = header + 1;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::kBlank) insert = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), MakeEntry(key, value));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == kNone) return false;
    const std::size_t entry = FindEntry(header, key);
    if (entry == kNone) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry));
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    bool removed = false;
    for (std::size_t header = FindSection(section); header != kNone; header = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        removed = true;
    }
    return removed;
}

}  // namespace platform::profile
