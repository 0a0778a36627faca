#pragma once
// A temporary machine root for the scope: $VANTREL_ROOT points at a fresh folder, so the device
// socket lands in its run/ folder; the variable is restored afterwards.

#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/fs/machine_root.h"
#include "tests/support/temp_dir.h"

namespace capture_fixtures {

class TestMachineRoot {
public:
    TestMachineRoot() {
        if (const char* old = std::getenv(platform::fs::kMachineRootVariable)) old_ = old;
        ::setenv(platform::fs::kMachineRootVariable, dir_.Path().c_str(), 1);
    }
    ~TestMachineRoot() {
        if (old_) {
            ::setenv(platform::fs::kMachineRootVariable, old_->c_str(), 1);
        } else {
            ::unsetenv(platform::fs::kMachineRootVariable);
        }
    }
    TestMachineRoot(const TestMachineRoot&) = delete;
    TestMachineRoot& operator=(const TestMachineRoot&) = delete;

    const std::string& Path() const { return dir_.Path(); }

private:
    test_support::TempDir dir_{"vtl-capture"};
    std::optional<std::string> old_;
};

}  // namespace capture_fixtures
