#pragma once
// What a reset reads before it starts: the database version word of the Setup key. The backup
// settings of vtldata.ini are read with restart/monitor_service/backup_settings.h.

#include <cstdint>

#include "platform/registry/registry.h"

namespace restart {

inline constexpr char kDatabaseVersionValue[] = "Database Version";

// The version a reset assumes when the Setup key has no "Database Version" (or holds it as
// another type than a 32-bit number): a legacy database of the oldest sub-version.
inline constexpr uint32_t kMissingDatabaseVersion = 2;

uint32_t ReadResetDatabaseVersion(const platform::registry::Key& setup);

}  // namespace restart
