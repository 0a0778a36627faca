#pragma once
// The restart program's string table: the texts of the service-control failures it writes to
// the service host's log, loaded by identifier.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/strings/string_table.h"

namespace restart {

enum RestartMessage : uint32_t {
    kMsgRestartFailed = 1,
    kMsgProductName = 2,
    kMsgCannotOpenService = 200,
    kMsgInternalError = 201,
    kMsgDatabaseInitFailed = 203,
    kMsgRegistryError = 204,
    kMsgNetworkParameters = 205,
    kMsgStartFailed = 206,
    kMsgStopFailed = 207,
};

// The name the table is registered under.
inline constexpr char kRestartStrings[] = "vrrestrt";

std::span<const platform::strings::StringEntry> RestartStringTable();

// Registers the table (later calls do nothing).
void RegisterRestartStrings();

// The text of `id`; empty when the table has none.
std::string RestartString(uint32_t id);

// The text of `id` with its "%s" replaced by `insert` (taken as it is, never as a format).
std::string RestartStringWith(uint32_t id, std::string_view insert);

}  // namespace restart
