// The makers of the database objects of each major. The Oracle tables (major 5) are not in the
// library yet: their maker gives none, so a caller reports the version as one it cannot open.
#include "dblib/database_v2.h"
#include "dblib/jet_database.h"
#include "dblib/make_database.h"

namespace dblib {

std::unique_ptr<VTLDatabase> MakeLegacyDatabase(uint32_t version, bool read_only) {
    return std::make_unique<VTLDatabaseV2>(version, read_only);
}
std::unique_ptr<VTLDatabase> MakeJetDatabase(uint32_t version, bool read_only) {
    return std::make_unique<VTLJetDatabase>(version, read_only);
}
std::unique_ptr<VTLDatabase> MakeOracleDatabase(uint32_t, bool) { return nullptr; }

}  // namespace dblib
