#include "platform/fs/owner_only.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::fs {
namespace {

unsigned PermissionsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(RestrictToOwnerTest, closes_an_existing_file_found_in_any_case_and_refuses_what_is_no_file) {
    test_support::TempDir dir{"vtl-owner"};
    const std::string path = dir.WriteFile("VtlData.ini", "[Database]\n");
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    EXPECT_EQ(RestrictToOwner(dir.Join("vtldata.ini")), Error::kSuccess);
    EXPECT_EQ(PermissionsOf(path), 0600u);

    EXPECT_EQ(RestrictToOwner(dir.Join("missing.ini")), Error::kFileNotFound);
    std::filesystem::create_directory(dir.Join("folder.ini"));
    ::chmod(dir.Join("folder.ini").c_str(), 0755);
    EXPECT_EQ(RestrictToOwner(dir.Join("folder.ini")), Error::kAccessDenied);
    EXPECT_EQ(PermissionsOf(dir.Join("folder.ini")), 0755u);
}

}  // namespace
}  // namespace platform::fs
