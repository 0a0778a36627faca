#include "dblib/database_version.h"

#include <filesystem>

#include "platform/fs/file_system.h"
#include "platform/fs/machine_root.h"
#include "platform/fs/path.h"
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

std::string MissingProgramDirectoryText() {
    namespace reg = platform::registry;
    std::error_code ec;
    const std::string root = platform::fs::MachineRoot();
    if (!std::filesystem::is_directory(root, ec)) {
        return "the machine root " + root + " does not exist (set " +
               platform::fs::kMachineRootVariable + " to the machine's root)";
    }
    std::string directory;
    if (!ReadProgramDirectory(&directory) || directory.empty()) {
        return "the registry of the machine root " + root + " names no program directory (value \"" +
               reg::kProgramDirectoryValue + "\" of HKLM\\" + reg::kSetupKey + ")";
    }
    const std::string native = platform::fs::ResolvePath(directory);
    if (!std::filesystem::is_directory(native, ec)) return "the program directory " + directory + " does not exist";
    return {};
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
