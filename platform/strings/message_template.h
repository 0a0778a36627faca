#pragma once
// Message templates with numbered inserts: "%1" to "%9" stand for the first to ninth insert.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::strings {

// Fills the inserts of `message_template`. A "%" followed by anything but a digit 1-9, and a
// number with no insert given for it, are kept as they stand; inserted texts are not scanned
// again.
std::string FillInserts(std::string_view message_template,
                        std::span<const std::string_view> inserts);
std::string FillInserts(std::string_view message_template,
                        std::initializer_list<std::string_view> inserts);

// Loads string `id` of `deliverable` and fills its inserts; nothing when the string is unknown.
std::optional<std::string> LoadAndFill(std::string_view deliverable, uint32_t id,
                                       std::initializer_list<std::string_view> inserts = {});

}  // namespace platform::strings
