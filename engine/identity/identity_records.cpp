#include "engine/identity/identity_records.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The C locale's folding, so that comparisons never depend on the process locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string_view ComparableName(std::string_view name) {
    name = CutName(name, kNodeNameField - 1);
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return name;
}

}  // namespace

void SetFieldName(char* field, size_t field_size, std::string_view name) {
    std::memset(field, 0, field_size);
    name = CutName(name, field_size - 1);
    std::memcpy(field, name.data(), name.size());
}

std::string_view CutName(std::string_view name, size_t max_chars) {
    name = name.substr(0, name.find('\0'));
    return name.substr(0, std::min(name.size(), max_chars));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualsIgnoringCase(ComparableName(a), ComparableName(b));
}

}  // namespace engine
