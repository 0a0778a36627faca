#pragma once
// A temporary machine root for one test: $VANTREL_ROOT pointing at a new directory holding the
// registry file, run/ and a program directory, and $XDG_CONFIG_HOME pointing at its config/
// (the user's per-user state: config/vantrel/win.ini and the programs' profiles), with the
// Setup key HKLM
// "SOFTWARE\Orbisal\Vantrel\Setup" whose "Program Directory" names it. The program directory
// holds data only (settings, databases); programs and libraries are found beside the running
// program. Everything is removed, and $VANTREL_ROOT restored, at the end of the scope.
//
// Set it up before the test starts threads: it changes the process environment.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class ScopedMachineRoot {
public:
    ScopedMachineRoot();
    ~ScopedMachineRoot();
    ScopedMachineRoot(const ScopedMachineRoot&) = delete;
    ScopedMachineRoot& operator=(const ScopedMachineRoot&) = delete;

    const std::string& Root() const { return dir_.Path(); }
    std::string RunDir() const;
    std::string ProgramDir() const;
    std::string RegistryFile() const;
    // vtldata.ini in the program directory.
    std::string SettingsFile() const;
    // $XDG_CONFIG_HOME while the root is in force.
    std::string ConfigHome() const;

    // Writes (replaces) vtldata.ini, or another file of the program directory; returns its path.
    std::string WriteSettings(std::string_view text) const;
    std::string WriteProgramFile(std::string_view name, std::string_view contents) const;
    platform::profile::Profile Settings() const;

    // The Setup key, and its values.
    platform::registry::Key SetupKey() const;
    void SetSetupString(std::string_view name, std::string_view text) const;
    void SetSetupDword(std::string_view name, std::uint32_t number) const;

private:
    TempDir dir_{"vtl-root"};
    std::optional<std::string> previous_root_;
    std::optional<std::string> previous_config_;
};

// Sets [Name Discovery] "Active Queries" 0 in the settings file of the machine root in force,
// unless the test wrote that key itself. Hosts of the real engine call it before the engine reads
// its settings: the engine would otherwise send node-status queries and reverse look-ups to the
// addresses of the traffic a test feeds it, hosts that are not the test's own.
void KeepNameQueriesOff();

// A test fixture with its own machine root.
class MachineRootTest : public ::testing::Test {
protected:
    ScopedMachineRoot machine_root_;
};

}  // namespace test_support
