#include "dblib/make_database.h"

#include "dblib/database_version.h"

namespace dblib {

std::unique_ptr<VTLDatabase> MakeDatabase(uint32_t version, bool read_only) {
    switch (MajorVersion(version)) {
        case kLegacyDatabase: return MakeLegacyDatabase(version, read_only);
        case kJetDatabase: return MakeJetDatabase(version, read_only);
        case kOracleDatabase: return MakeOracleDatabase(version, read_only);
        default: return nullptr;
    }
}

}  // namespace dblib
