#pragma once
// The maker of database objects by version word, for the merge and the database utility: one
// maker per major version. Major 0 (no database) and an unknown major give none.

#include <cstdint>
#include <memory>

#include "dblib/vtl_database.h"

namespace dblib {

std::unique_ptr<VTLDatabase> MakeDatabase(uint32_t version, bool read_only);

// The makers of the three majors: VTLDatabaseV2 for major 2, VTLJetDatabase for major 3,
// VTLOracleDatabase for major 5 (database_makers.cpp).
std::unique_ptr<VTLDatabase> MakeLegacyDatabase(uint32_t version, bool read_only);
std::unique_ptr<VTLDatabase> MakeJetDatabase(uint32_t version, bool read_only);
std::unique_ptr<VTLDatabase> MakeOracleDatabase(uint32_t version, bool read_only);

}  // namespace dblib
