#pragma once
// The console's string table (deliverable "Vtl"): every text the console shows by identifier.
// The table itself lies in console_strings.cpp, its entries in identifier order.

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr char kConsoleStrings[] = "Vtl";

// Registers the table (once per process; every accessor below does it first).
void RegisterConsoleStrings();

// The text of `id`; empty for an identifier the table lacks.
std::string ConsoleString(std::uint32_t id);
// The text of `id` with its "%s" filled with `text`, or its "%d" with `number` (the first one
// only, as the texts have one each).
std::string ConsoleStringWith(std::uint32_t id, std::string_view text);
std::string ConsoleStringWith(std::uint32_t id, int number);

}  // namespace console
