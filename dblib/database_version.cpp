#include "dblib/database_version.h"

#include "platform/fs/file_system.h"
#include "platform/registry/registry.h"

namespace dblib {
namespace {

constexpr char kDatabaseVersionValue[] = "Database Version";

}  // namespace

uint32_t DetectDatabaseVersion(std::string_view path) {
    const std::string base(path);
    if (!platform::fs::FileExists(base + ".VR")) return kNoDatabase;
    if (platform::fs::FileExists(base + ".MDB")) return kJetDatabase;
    if (!platform::fs::FileExists(base + ".VRS")) return kOracleDatabase;
    return kLegacyDatabase;
}

bool ReadProgramDirectory(std::string* directory) {
    namespace reg = platform::registry;
    reg::Key key;
    if (reg::Key::Open(reg::kSetupKey, &key) != platform::fs::Error::kSuccess) return false;
    reg::Value value;
    if (key.QueryValue(reg::kProgramDirectoryValue, &value) != platform::fs::Error::kSuccess) {
        return false;
    }
    if (value.type != reg::ValueType::kString) return false;
    *directory = value.text;
    return true;
}

uint32_t ReadDatabaseVersion() {
    namespace reg = platform::registry;
    reg::Key key;
    if (reg::Key::Open(reg::kSetupKey, &key) != platform::fs::Error::kSuccess) return 0;
    return key.GetDword(kDatabaseVersionValue).value_or(0);
}

bool WriteDatabaseVersion(uint32_t version, uint32_t* error) {
    namespace reg = platform::registry;
    reg::Key key;
    platform::fs::Error result = reg::Key::Open(reg::kSetupKey, &key);
    if (platform::fs::Succeeded(result)) result = key.SetDword(kDatabaseVersionValue, version);
    if (error != nullptr) *error = static_cast<uint32_t>(result);
    return platform::fs::Succeeded(result);
}

}  // namespace dblib
