#pragma once
// The checks dialogs run on their fields when they close with OK or leave a property page: each
// answers nothing when the field is good, or the text that the message box shows. The dialog then
// stays open and the field gets the focus (dialog.h, ValidationFailed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

// A whole number (optional sign, digits, blanks around): the value, or "Please enter an integer."
std::optional<std::string> ParseIntegerField(std::string_view text, std::int64_t* value);
// "Please enter an integer between %1 and %2." unless min <= value <= max.
std::optional<std::string> CheckIntegerRange(std::int64_t value, std::int64_t min, std::int64_t max);
// A number (decimal point, exponent allowed), in range: "Please enter a number between %1 and %2."
// for text that is no number as well as for a number out of range.
std::optional<std::string> CheckNumberField(std::string_view text, double min, double max, double* value);
// "Please enter no more than %1 characters." for a longer text.
std::optional<std::string> CheckMaxChars(std::string_view text, std::size_t max);

}  // namespace platform::ui
