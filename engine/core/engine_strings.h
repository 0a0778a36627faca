#pragma once
// The engine's string table: the message texts it reports to its host and writes to its log,
// loaded by identifier. Parts add their texts to engine_strings.cpp.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/strings/string_table.h"

namespace engine {

// Message identifiers the spine raises itself.
enum EngineMessage : unsigned {
    kMsgFailedToLoadBlockingRules = 10,
    kMsgDatabaseFilesUnreadable = 15,
    kMsgSystemCallFailed = 28,
    kMsgFailedToInitialize = 37,
    kMsgCacheInitFailed = 55,
};

// The name the engine's table is registered under.
inline constexpr char kEngineStrings[] = "VtlData";

// The whole table, sorted by identifier.
std::span<const platform::strings::StringEntry> EngineStringTable();

// Registers the table (once; later calls do nothing).
void RegisterEngineStrings();

// The text of id (the table registered first); nothing when the table has none.
std::optional<std::string_view> EngineStringText(unsigned id);

}  // namespace engine
