#include "platform/fs/machine_root.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/fs/path.h"
#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

class MachineRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv(kMachineRootVariable);
        had_old_ = old != nullptr;
        if (had_old_) old_ = old;
    }
    void TearDown() override {
        if (had_old_) {
            ::setenv(kMachineRootVariable, old_.c_str(), 1);
        } else {
            ::unsetenv(kMachineRootVariable);
        }
    }
    bool had_old_ = false;
    std::string old_;
};

TEST_F(MachineRootTest, RootComesFromTheEnvironmentAtEachCall) {
    ::unsetenv(kMachineRootVariable);
    EXPECT_EQ(MachineRoot(), "/var/lib/vantrel");
    EXPECT_EQ(RunDir(), "/var/lib/vantrel/run");
    ::setenv(kMachineRootVariable, "", 1);
    EXPECT_EQ(MachineRoot(), "/var/lib/vantrel");
    ::setenv(kMachineRootVariable, "/tmp/some-root", 1);
    EXPECT_EQ(MachineRoot(), "/tmp/some-root");
    EXPECT_EQ(RunDir(), "/tmp/some-root/run");
}

TEST(ExecutableDir, ASharedLibraryOfTheBuildIsFoundBesideTheProgramFromAnotherDirectory) {
    test_support::TempDir elsewhere("vtl-cwd");
    test_support::ScopedCurrentDirectory cd(elsewhere.Path());

    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::exists(JoinPath(dir, "fs_tests")));

    // Asked for in another case, as a library name may be.
    std::string name = "libvtl_fs_beside_probe.so";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string library = BesideExecutable(name);
    EXPECT_EQ(library, JoinPath(dir, "libvtl_fs_beside_probe.so"));

    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(::dlsym(handle, "vtl_fs_beside_probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    ::dlclose(handle);
}

}  // namespace
}  // namespace platform::fs
