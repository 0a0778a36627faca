#include "tools/demo_support/machine_setup.h"

#include <filesystem>

#include "dblib/database_version.h"
#include "dblib/vtldbase_schema.h"
#include "platform/fs/file_system.h"
#include "platform/fs/locked_update.h"
#include "platform/fs/machine_root.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/scm/service_manager.h"
#include "platform/scm/service_status.h"
#include "resources/default_settings.h"

namespace demo {
namespace {

namespace fs = platform::fs;
namespace registry = platform::registry;
namespace scm = platform::scm;

constexpr char kSettingsFile[] = "vtldata.ini";
constexpr char kDatabaseFile[] = "VTLDBASE.MDB";
constexpr char kWebRoot[] = "htdocs";

std::string Join(const std::string& directory, const char* name) { return directory + "/" + name; }

bool Failed(std::string* error, const std::string& what, int code) {
    *error = what + " (error " + std::to_string(code) + ")";
    return false;
}

bool RegisterService(const char* name, const char* program, std::string* error) {
    const std::string path = fs::BesideExecutable(program);
    if (path.empty() || !std::filesystem::exists(path)) {
        *error = std::string("cannot find ") + program + " beside demo_machine";
        return false;
    }
    std::uint32_t result = scm::CreateService(name, path);
    if (result == scm::kErrorServiceExists) {
        // A kept root from an earlier run: registered again with this build's program.
        scm::DeleteService(name);
        result = scm::CreateService(name, path);
    }
    return result == 0 || Failed(error, std::string("cannot register the service ") + name, static_cast<int>(result));
}

bool SetSetupValues(const MachineSetup& setup, std::string* error) {
    registry::Key key;
    fs::Error e = registry::Key::Create(registry::kSetupKey, &key);
    if (e != fs::Error::kSuccess) return Failed(error, "cannot create the Setup key", fs::ErrorCode(e));
    const auto set = [&](fs::Error result, const char* what) {
        if (result != fs::Error::kSuccess && error->empty()) {
            *error = std::string("cannot set ") + what + " (error " + std::to_string(fs::ErrorCode(result)) + ")";
        }
    };
    error->clear();
    set(key.SetString(registry::kProgramDirectoryValue, setup.program_directory), "Program Directory");
    // The database made below is a Jet database of the current sub-version: the restart program
    // and the database tools read that from the Setup key.
    set(key.SetDword("Database Version",
                     dblib::MakeVersionWord(dblib::kJetDatabase, dblib::kCurrentSubVersion)),
        "Database Version");
    if (!setup.pcap_file.empty()) {
        key.DeleteValue("AdapterName");
        set(key.SetString("AdapterPcapFile", setup.pcap_file), "AdapterPcapFile");
        set(key.SetDword("AdapterPcapPaced", 0), "AdapterPcapPaced");
    } else {
        key.DeleteValue("AdapterPcapFile");
        key.DeleteValue("AdapterPcapPaced");
        set(key.SetString("AdapterName", setup.interface_name), "AdapterName");
    }
    set(key.SetDword("TokenRing", setup.token_ring ? 1 : 0), "TokenRing");
    set(key.SetDword("FDDI", setup.fddi ? 1 : 0), "FDDI");
    if (setup.subnets) {
        set(key.SetString("Subnets", *setup.subnets), "Subnets");
    } else {
        key.DeleteValue("Subnets");
    }
    return error->empty();
}

// The web reports' files from web/ beside this program: the templates into the program
// directory and the images into images/ of the document root htdocs/ there, which the settings
// name as the web server's root; files a kept machine already has stay as they are.
bool InstallWebFiles(const std::string& program_directory, std::string* error) {
    const std::filesystem::path source = fs::BesideExecutable("web");
    const std::string root = Join(program_directory, kWebRoot);
    std::error_code ec;
    std::filesystem::create_directories(root + "/images", ec);
    if (ec) return Failed(error, "cannot make " + root + "/images", ec.value());
    const auto copy = [&](const std::filesystem::path& directory, const char* extension,
                          const std::string& to) {
        for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
            if (entry.path().extension() != extension) continue;
            std::filesystem::copy_file(entry.path(), to + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::skip_existing, ec);
            if (ec) return false;
        }
        return !ec;
    };
    if (!copy(source, ".htm", program_directory) || !copy(source / "images", ".gif", root + "/images")) {
        return Failed(error, "cannot copy the web files from " + source.string(), ec.value());
    }
    platform::profile::Profile settings(Join(program_directory, kSettingsFile));
    if (settings.GetString("VTLDATA", "WebServerRoot", "").empty()) {
        const fs::Error e = settings.WriteString("VTLDATA", "WebServerRoot", root);
        if (e != fs::Error::kSuccess) return Failed(error, std::string("cannot write ") + kSettingsFile, fs::ErrorCode(e));
    }
    return true;
}

// The port and card maker lists from beside this program into the program directory, where the
// engine's reports and the console read them; a kept machine's own lists stay as they are.
bool InstallDataFiles(const std::string& program_directory, std::string* error) {
    for (const char* name : {"ipport.ini", "ipxport.ini", "advendor.ini"}) {
        const std::string source = fs::BesideExecutable(name);
        std::error_code ec;
        if (source.empty() || !std::filesystem::is_regular_file(source, ec)) {
            *error = std::string("cannot find ") + name + " beside demo_machine";
            return false;
        }
        std::filesystem::copy_file(source, Join(program_directory, name),
                                   std::filesystem::copy_options::skip_existing, ec);
        if (ec) return Failed(error, std::string("cannot copy ") + name, ec.value());
    }
    return true;
}

}  // namespace

bool WriteDemoSettings(const std::string& program_directory, std::string* error) {
    const std::string path = Join(program_directory, kSettingsFile);
    // A new machine starts from the default settings file; a kept one keeps what it has.
    if (!fs::FileExists(path)) {
        const fs::Error e = fs::AtomicReplace(path, resources::DefaultSettingsText());
        if (e != fs::Error::kSuccess) return Failed(error, std::string("cannot write ") + kSettingsFile, fs::ErrorCode(e));
    }
    platform::profile::Profile settings(path);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } values[] = {
        {"Name Discovery", "Active Queries", "0"},
        {"VTLDATA", "EnableDNSQuery", "0"},
        {"Network Map", "Map Locals", "0"},
        {"Network Map", "Map Sites", "0"},
        {"VTLDATA", "SendBlockMessage", "0"},
        {"Playback", "Script", kRecordScript},
    };
    for (const auto& v : values) {
        const fs::Error e = settings.WriteString(v.section, v.key, v.value);
        if (e != fs::Error::kSuccess) return Failed(error, std::string("cannot write ") + kSettingsFile, fs::ErrorCode(e));
    }
    // A playback script without a [Playback] file plays nothing: the engine reads the driver and
    // records every block it reads.
    platform::profile::Profile script(Join(program_directory, kRecordScript));
    const fs::Error e = script.WriteString("Record", "DataFile", kRecordingFile);
    if (e != fs::Error::kSuccess) return Failed(error, std::string("cannot write ") + kRecordScript, fs::ErrorCode(e));
    return true;
}

bool SetUpMachine(const MachineSetup& setup, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(fs::RunDir(), ec);
    if (ec) return Failed(error, "cannot make " + fs::RunDir(), ec.value());
    std::filesystem::create_directories(setup.program_directory, ec);
    if (ec) return Failed(error, "cannot make " + setup.program_directory, ec.value());
    // A kept root starts afresh: the recording and the frames sent by an earlier run go.
    std::filesystem::remove(Join(setup.program_directory, kRecordingFile), ec);
    if (!SetSetupValues(setup, error) || !WriteDemoSettings(setup.program_directory, error) ||
        !InstallWebFiles(setup.program_directory, error) || !InstallDataFiles(setup.program_directory, error)) {
        return false;
    }
    // The engine only opens the identity tables: the database is made with them beforehand.
    const platform::dao::HRESULT made = dblib::CreateDatabase(Join(setup.program_directory, kDatabaseFile));
    if (made != platform::dao::kOk) return Failed(error, std::string("cannot make ") + kDatabaseFile, static_cast<int>(made));
    return RegisterService("vtlsrv", "vtlsrv", error) && RegisterService("Vtldbase", "vtlsvc", error);
}

std::string ProgramDirectory() {
    registry::Key key;
    if (registry::Key::Open(registry::kSetupKey, &key) != fs::Error::kSuccess) return {};
    return key.GetString(registry::kProgramDirectoryValue).value_or("");
}

std::string RecordingPath() { return Join(ProgramDirectory(), kRecordingFile); }

}  // namespace demo
