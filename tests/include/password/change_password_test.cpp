#include "include/password/change_password.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>

#include "include/password/group_password_file.h"
#include "include/password/password_digest.h"
#include "tests/include/module_log_capture.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace password {
namespace {

constexpr uint32_t kGroupA = 0x7FFF0001u;
constexpr uint32_t kGroupB = 0x7FFF0002u;

std::string DigestText(const char* text) {
    const std::array<uint8_t, 8> bytes = DigestBytes(PasswordDigest(text));
    return std::string(bytes.begin(), bytes.end());
}

// A 52-byte statistics header: "VTLRDBMF ver-04\0", the digest, zeros.
std::string StatsHeader(const char* admin_password) {
    std::string header("VTLRDBMF ver-04\0", 16);
    header += DigestText(admin_password);
    header.resize(52, '\0');
    return header;
}

class ChangePasswordTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) const { return dir_.Join(name); }
    std::string Stats() const { return test_support::ReadFile(Path("VTLDBASE.VR")); }

    // Dates a file far back, so that a later write shows in its modification time.
    void Backdate(const char* name) {
        const struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
    }
    bool Untouched(const char* name) {
        struct stat st {};
        return stat(Path(name).c_str(), &st) == 0 && st.st_mtim.tv_sec == 1000000;
    }

    test_support::ScopedMachineRoot machine_root_;
    test_support::TempDir dir_;
    test_support::ScopedCurrentDirectory cwd_{dir_.Path()};
    test_support::ModuleLogCapture log_;
};

TEST_F(ChangePasswordTest, NewStatisticsFileTakesTheAdministratorPasswordOnlyFromAnEmptyOld) {
    EXPECT_EQ(ChangePassword(kAdministratorGroup, "guess", "secret"), kPasswordInvalid);
    EXPECT_EQ(Stats(), "");  // created, still empty
    EXPECT_EQ(ChangePassword(kAdministratorGroup, "", "secret"), kPasswordOk);
    EXPECT_EQ(Stats(), StatsHeader("secret"));
    EXPECT_EQ(Stats().size(), 52u);
}

TEST_F(ChangePasswordTest, ExistingFileChangesOnlyTheDigest) {
    std::string stats = StatsHeader("old") + std::string(52, '\x5A');  // a header and a record
    dir_.WriteFile("VTLDBASE.VR", stats);

    EXPECT_EQ(ChangePassword(kAdministratorGroup, "wrong", "new"), kPasswordInvalid);
    EXPECT_EQ(Stats(), stats);

    EXPECT_EQ(ChangePassword(kAdministratorGroup, "old", "new"), kPasswordOk);
    stats.replace(16, 8, DigestText("new"));
    EXPECT_EQ(Stats(), stats);

    Backdate("VTLDBASE.VR");
    EXPECT_EQ(ChangePassword(kAdministratorGroup, "new", "new"), kPasswordOk);
    EXPECT_TRUE(Untouched("VTLDBASE.VR"));
    EXPECT_EQ(Stats(), stats);
}

TEST_F(ChangePasswordTest, UnreadableDigestIsInvalid) {
    dir_.WriteFile("VTLDBASE.VR", std::string("VTLRDBMF ver-04\0\1\2\3", 19));
    EXPECT_EQ(ChangePassword(kAdministratorGroup, "", "x"), kPasswordInvalid);
}

TEST_F(ChangePasswordTest, GroupPasswordNeedsTheAdministratorPassword) {
    dir_.WriteFile("VTLDBASE.VR", StatsHeader("admin"));
    EXPECT_EQ(ChangePassword(kGroupA, "wrong", "group-a"), kPasswordInvalid);
    EXPECT_EQ(ChangePassword(kGroupA, "admin", "group-a"), kPasswordOk);
    uint32_t group = 0;
    const Digest digest = PasswordDigest("group-a");
    EXPECT_EQ(LookupGroupPassword(digest.low, digest.high, &group), kPasswordOk);
    EXPECT_EQ(group, kGroupA);
    EXPECT_EQ(Stats(), StatsHeader("admin"));
}

TEST_F(ChangePasswordTest, GroupPasswordMayNotEqualAnotherPassword) {
    dir_.WriteFile("VTLDBASE.VR", StatsHeader("admin"));
    EXPECT_EQ(ChangePassword(kGroupA, "admin", "admin"), kPasswordInUse);
    EXPECT_EQ(ChangePassword(kGroupA, "admin", "shared"), kPasswordOk);
    EXPECT_EQ(ChangePassword(kGroupB, "admin", "shared"), kPasswordInUse);

    Backdate("vtldbase.vrt");
    EXPECT_EQ(ChangePassword(kGroupA, "admin", "shared"), kPasswordOk);
    EXPECT_TRUE(Untouched("vtldbase.vrt"));
}

TEST_F(ChangePasswordTest, EmptyStatisticsFileTakesGroupPasswordsUnderTheEmptyAdministrator) {
    EXPECT_EQ(ChangePassword(kGroupA, "x", "group-a"), kPasswordInvalid);
    EXPECT_EQ(ChangePassword(kGroupA, "", ""), kPasswordInUse);
    EXPECT_EQ(ChangePassword(kGroupA, "", "group-a"), kPasswordOk);
    EXPECT_EQ(Stats(), "");
}

}  // namespace
}  // namespace password
