#include "dblib/database_version.h"

#include "platform/fs/file_system.h"
#include "platform/registry/registry.h"

namespace dblib {
namespace {

constexpr char kDatabaseVersionValue[] = "Database Version";
constexpr std::string_view kMainHeaderMagic = "VTLRDBMF ver-";

}  // namespace

std::optional<uint32_t> MainHeaderSubVersion(std::string_view header) {
    if (header.size() <= kMainHeaderMagic.size() || header.substr(0, kMainHeaderMagic.size()) != kMainHeaderMagic) {
        return std::nullopt;
    }
    uint32_t sub_version = 0;
    for (size_t i = kMainHeaderMagic.size(); i < header.size() && header[i] >= '0' && header[i] <= '9'; ++i) {
        sub_version = sub_version * 10 + static_cast<uint32_t>(header[i] - '0');
    }
    return sub_version;
}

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
