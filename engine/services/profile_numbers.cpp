#include "engine/services/profile_numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>

#include "common/user_groups/engine_settings_file.h"
#include "engine/core/engine_settings.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr std::size_t kDoubleTextChars = 19;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

platform::profile::Profile FileOrSettings(const std::string& file) {
    return platform::profile::Profile(file.empty() ? EngineSettingsPath() : file);
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string EngineSettingsPath() {
    const std::string& path = Settings().SettingsFile;
    return path.empty() ? std::string(user_groups::kEngineSettingsFile) : path;
}

std::int32_t TextToLong(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - number : number);
}

double TextToDouble(std::string_view text) {
    const std::string copy(text);  // strtod wants its terminator
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

std::string UIntText(std::uint32_t value) { return std::to_string(value); }

std::string LongText(std::int32_t value) { return std::to_string(value); }

std::string DoubleText(double value) {
    char text[400];  // "%lf" of the largest double has 309 digits before the point
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}

bool WriteProfileUInt(std::string_view section, std::string_view key, std::uint32_t value,
                      const std::string& file) {
    return FileOrSettings(file).WriteString(section, key, UIntText(value)) ==
           platform::fs::Error::kSuccess;
}

bool WriteProfileLong(std::string_view section, std::string_view key, std::int32_t value,
                      const std::string& file) {
    return FileOrSettings(file).WriteString(section, key, LongText(value)) ==
           platform::fs::Error::kSuccess;
}

bool WriteProfileDouble(std::string_view section, std::string_view key, double value,
                        const std::string& file) {
    return FileOrSettings(file).WriteString(section, key, DoubleText(value)) ==
           platform::fs::Error::kSuccess;
}

std::int32_t ReadProfileLong(std::string_view section, std::string_view key,
                             std::int32_t default_value, const std::string& file) {
    return TextToLong(FileOrSettings(file).GetString(section, key, LongText(default_value)));
}

double ReadProfileDouble(std::string_view section, std::string_view key, double default_value,
                         const std::string& file) {
    std::string text = FileOrSettings(file).GetString(section, key, DoubleText(default_value));
    if (text.size() > kDoubleTextChars) text.resize(kDoubleTextChars);
    return TextToDouble(text);
}

std::size_t SkipToken(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    return pos;
}

}  // namespace engine
