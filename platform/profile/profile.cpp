#include "platform/profile/profile.h"

#include "platform/fs/file_system.h"
#include "platform/fs/locked_update.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/profile_struct.h"

namespace platform::profile {
namespace {

IniDocument Load(const std::string& path) {
    std::string text;
    if (fs::ReadWholeFile(path, &text) != Error::kSuccess) text.clear();
    return IniDocument(text);
}

bool HoldsLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool ValidSection(std::string_view section) { return !HoldsLineBreakOrNul(section); }

bool ValidKey(std::string_view key) {
    if (HoldsLineBreakOrNul(key) || key.find('=') != std::string_view::npos) return false;
    std::size_t first = 0;
    while (first < key.size() && IsBlank(key[first])) ++first;
    return first == key.size() || (key[first] != '[' && key[first] != ';');
}

bool ValidValue(std::string_view value) { return !HoldsLineBreakOrNul(value); }

// Quotes around a whole value go, as the other platform's string read removes them.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view default_value) const {
    const IniDocument doc = Load(path_);
    const std::string* value = doc.FindValue(section, key);
    if (value == nullptr) return std::string(default_value);
    return std::string(Unquote(*value));
}

std::int32_t Profile::GetInt(std::string_view section, std::string_view key,
                             std::int32_t default_value) const {
    const IniDocument doc = Load(path_);
    const std::string* stored = doc.FindValue(section, key);
    if (stored == nullptr) return default_value;
    const std::string_view value = Unquote(*stored);
    if (value.empty()) return default_value;

    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    }
    if (negative) number = 0u - number;
    return static_cast<std::int32_t>(number);
}

std::vector<std::string> Profile::GetSection(std::string_view section) const {
    return Load(path_).SectionLines(section);
}

std::vector<std::string> Profile::GetKeys(std::string_view section) const {
    return Load(path_).Keys(section);
}

std::vector<std::string> Profile::GetSectionNames() const { return Load(path_).SectionNames(); }

bool Profile::GetStruct(std::string_view section, std::string_view key,
                        std::span<std::uint8_t> out) const {
    const IniDocument doc = Load(path_);
    const std::string* value = doc.FindValue(section, key);
    return value != nullptr && DecodeStruct(*value, out);
}

Error Profile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return Edit([&](ProfileEdit& edit) { return edit.WriteString(section, key, value); });
}

Error Profile::WriteStruct(std::string_view section, std::string_view key,
                           std::span<const std::uint8_t> bytes) {
    return WriteString(section, key, EncodeStruct(bytes));
}

Error Profile::DeleteKey(std::string_view section, std::string_view key) {
    return Edit([&](ProfileEdit& edit) { return edit.DeleteKey(section, key); });
}

Error Profile::DeleteSection(std::string_view section) {
    return Edit([&](ProfileEdit& edit) { return edit.DeleteSection(section); });
}

Error Profile::Edit(const std::function<Error(ProfileEdit&)>& edit) {
    return fs::UpdateFileLocked(path_, [&](std::string& text, bool) {
        IniDocument doc(text);
        ProfileEdit changes(doc);
        const Error error = edit(changes);
        // An edit that changed nothing leaves the text, and so the file, exactly as it was.
        if (error == Error::kSuccess) {
            std::string edited = doc.Serialize();
            if (edited != IniDocument(text).Serialize()) text = std::move(edited);
        }
        return error;
    });
}

std::vector<std::string> ProfileEdit::GetKeys(std::string_view section) const {
    return doc_.Keys(section);
}

Error ProfileEdit::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    if (!ValidSection(section) || !ValidKey(key) || !ValidValue(value)) {
        return Error::kInvalidParameter;
    }
    doc_.Set(section, key, value);
    return Error::kSuccess;
}

Error ProfileEdit::DeleteKey(std::string_view section, std::string_view key) {
    if (!ValidSection(section) || HoldsLineBreakOrNul(key)) return Error::kInvalidParameter;
    doc_.DeleteKey(section, key);
    return Error::kSuccess;
}

Error ProfileEdit::DeleteSection(std::string_view section) {
    if (!ValidSection(section)) return Error::kInvalidParameter;
    doc_.DeleteSection(section);
    return Error::kSuccess;
}

}  // namespace platform::profile
