#pragma once
// The schema of the database VTLDBASE.MDB: the identity tables RemoteID, MachineID and UserID,
// each with its primary index "ID". The engine only opens these tables, reaching their columns
// by position; the database tools, the demo and the tests make them here.

#include <string>

#include "platform/dao/dao.h"

namespace dblib {

inline constexpr char kRemoteIDTable[] = "RemoteID";
inline constexpr char kMachineIDTable[] = "MachineID";
inline constexpr char kUserIDTable[] = "UserID";
inline constexpr char kIDIndex[] = "ID";

// Creates each identity table that the database lacks; tables that exist are left as they are.
platform::dao::HRESULT CreateIdentityTables(platform::dao::Database& database);

// Opens the database file `path`, creating it when missing, and creates the missing identity
// tables.
platform::dao::HRESULT CreateDatabase(const std::string& path);

}  // namespace dblib
