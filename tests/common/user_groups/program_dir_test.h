#pragma once
// A machine root whose program directory is the current directory, as the engine runs: the
// user groups and the group password file are found there by relative names.

#include <string>

#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace user_groups::testing {

class ProgramDirTest : public test_support::MachineRootTest {
  protected:
    std::string SettingsText() const {
        return test_support::ReadFile(machine_root_.SettingsFile());
    }

    test_support::ScopedCurrentDirectory current_directory_{machine_root_.ProgramDir()};
};

}  // namespace user_groups::testing
