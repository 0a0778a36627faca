#include "platform/ui/wx/validation.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/strings/message_template.h"

namespace platform::ui {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A number as the message shows it: "%.*g" wide enough for the limits a dialog uses.
std::string NumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

}  // namespace

std::optional<std::string> ParseIntegerField(std::string_view text, std::int64_t* value) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    const std::uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || magnitude > limit) {
        return std::string("Please enter an integer.");
    }
    *value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return std::nullopt;
}

std::optional<std::string> CheckIntegerRange(std::int64_t value, std::int64_t min, std::int64_t max) {
    if (value >= min && value <= max) return std::nullopt;
    const std::string a = std::to_string(min), b = std::to_string(max);
    return strings::FillInserts("Please enter an integer between %1 and %2.", {a, b});
}

std::optional<std::string> CheckNumberField(std::string_view text, double min, double max, double* value) {
    const std::string t(Trim(text));
    double parsed = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    if (!t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(parsed) && parsed >= min &&
        parsed <= max) {
        *value = parsed;
        return std::nullopt;
    }
    const std::string a = NumberText(min), b = NumberText(max);
    return strings::FillInserts("Please enter a number between %1 and %2.", {a, b});
}

std::optional<std::string> CheckMaxChars(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::nullopt;
    const std::string n = std::to_string(max);
    return strings::FillInserts("Please enter no more than %1 characters.", {n});
}

}  // namespace platform::ui
