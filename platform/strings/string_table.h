#pragma once
// String tables by identifier. Each deliverable compiles its table in and registers it under its
// own name at start; code loads a text by that name and the identifier. Several deliverables in
// one process (the console running the engine library) keep their tables, and their identifiers,
// apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::strings {

struct StringEntry {
    uint32_t id;
    std::string_view text;
};

// Registers `table` (which must live as long as the process, as a compiled-in array does) for
// `deliverable`, replacing a table registered before under that name. Within a table the first
// entry of an identifier counts.
void RegisterStringTable(std::string_view deliverable, std::span<const StringEntry> table);

// The text of `id` in the table of `deliverable`; nothing when no table is registered under that
// name or the table has no such identifier.
std::optional<std::string_view> LoadString(std::string_view deliverable, uint32_t id);

}  // namespace platform::strings
