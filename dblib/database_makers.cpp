// The makers of the database objects of each major.
#include "dblib/database_v2.h"
#include "dblib/jet_database.h"
#include "dblib/make_database.h"
#include "dblib/oracle_database.h"

namespace dblib {

std::unique_ptr<VTLDatabase> MakeLegacyDatabase(uint32_t version, bool read_only) {
    return std::make_unique<VTLDatabaseV2>(version, read_only);
}
std::unique_ptr<VTLDatabase> MakeJetDatabase(uint32_t version, bool read_only) {
    return std::make_unique<VTLJetDatabase>(version, read_only);
}
std::unique_ptr<VTLDatabase> MakeOracleDatabase(uint32_t version, bool read_only) {
    return std::make_unique<VTLOracleDatabase>(version, read_only);
}

}  // namespace dblib
