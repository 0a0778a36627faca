#include "tests/support/machine_root.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/fs/machine_root.h"

namespace test_support {
namespace {

constexpr const char* kProgramDirName = "program";

}  // namespace

ScopedMachineRoot::ScopedMachineRoot() {
    if (const char* old = std::getenv(platform::fs::kMachineRootVariable)) previous_root_ = old;
    ::setenv(platform::fs::kMachineRootVariable, Root().c_str(), 1);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_config_ = old;
    ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);

    std::error_code ec;
    std::filesystem::create_directory(RunDir(), ec);
    std::filesystem::create_directory(ProgramDir(), ec);
    std::filesystem::create_directories(ConfigHome() + "/vantrel", ec);
    SetSetupString(platform::registry::kProgramDirectoryValue, ProgramDir());
}

ScopedMachineRoot::~ScopedMachineRoot() {
    if (previous_root_) {
        ::setenv(platform::fs::kMachineRootVariable, previous_root_->c_str(), 1);
    } else {
        ::unsetenv(platform::fs::kMachineRootVariable);
    }
    if (previous_config_) {
        ::setenv("XDG_CONFIG_HOME", previous_config_->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

std::string ScopedMachineRoot::ConfigHome() const { return dir_.Join("config"); }

std::string ScopedMachineRoot::RunDir() const { return dir_.Join("run"); }
std::string ScopedMachineRoot::ProgramDir() const { return dir_.Join(kProgramDirName); }
std::string ScopedMachineRoot::RegistryFile() const { return dir_.Join("registry"); }
std::string ScopedMachineRoot::SettingsFile() const { return dir_.Join("program/vtldata.ini"); }

std::string ScopedMachineRoot::WriteSettings(std::string_view text) const {
    return WriteProgramFile("vtldata.ini", text);
}

std::string ScopedMachineRoot::WriteProgramFile(std::string_view name,
                                                std::string_view contents) const {
    return dir_.WriteFile(std::string(kProgramDirName) + "/" + std::string(name), contents);
}

platform::profile::Profile ScopedMachineRoot::Settings() const {
    return platform::profile::Profile(SettingsFile());
}

platform::registry::Key ScopedMachineRoot::SetupKey() const {
    platform::registry::Key key;
    const auto e = platform::registry::Key::Create(platform::registry::kSetupKey, &key);
    if (e != platform::fs::Error::kSuccess) {
        ADD_FAILURE() << "cannot create the Setup key: error " << platform::fs::ErrorCode(e);
    }
    return key;
}

void ScopedMachineRoot::SetSetupString(std::string_view name, std::string_view text) const {
    const auto e = SetupKey().SetString(name, text);
    if (e != platform::fs::Error::kSuccess) {
        ADD_FAILURE() << "cannot set " << name << ": error " << platform::fs::ErrorCode(e);
    }
}

void ScopedMachineRoot::SetSetupDword(std::string_view name, std::uint32_t number) const {
    const auto e = SetupKey().SetDword(name, number);
    if (e != platform::fs::Error::kSuccess) {
        ADD_FAILURE() << "cannot set " << name << ": error " << platform::fs::ErrorCode(e);
    }
}

void KeepNameQueriesOff() {
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) !=
        platform::fs::Error::kSuccess) {
        return;
    }
    const auto program_dir = setup.GetString(platform::registry::kProgramDirectoryValue);
    if (!program_dir) return;
    platform::profile::Profile settings(*program_dir + "/vtldata.ini");
    if (settings.GetString("Name Discovery", "Active Queries", "").empty()) {
        settings.WriteString("Name Discovery", "Active Queries", "0");
    }
}

}  // namespace test_support
