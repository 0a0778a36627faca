// The account of the Oracle database: which settings file is read, and the stored password
// unscrambled with the user name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dblib/oracle_settings.h"
#include "include/password/scramble_text.h"
#include "platform/fs/file_system.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

class OracleSettingsTest : public test_support::MachineRootTest {
protected:
    test_support::TempDir current_{"vtl-ora-cwd"};
    test_support::ScopedCurrentDirectory in_current_{current_.Path()};
    std::string Current(const char* name) const {
        return platform::fs::CurrentDirectory() + "/" + name;
    }
    std::string Program(const char* name) const { return machine_root_.ProgramDir() + "/" + name; }
};

TEST_F(OracleSettingsTest, TheFileIsLookedForInItsOrder) {
    // Nothing anywhere: the name alone.
    EXPECT_EQ(dblib::OracleSettingsFile(), "dbmerge.cfg");
    machine_root_.WriteProgramFile("dbmerge.cfg", "[Database]\n");
    EXPECT_EQ(dblib::OracleSettingsFile(), Program("dbmerge.cfg"));
    machine_root_.WriteSettings("[Database]\n");
    EXPECT_EQ(dblib::OracleSettingsFile(), Program("vtldata.ini"));
    current_.WriteFile("vtldata.ini", "[Database]\n");
    EXPECT_EQ(dblib::OracleSettingsFile(), Current("vtldata.ini"));
}

TEST_F(OracleSettingsTest, WithoutAProgramDirectoryTheCurrentOneIsLastTried) {
    machine_root_.SetupKey().DeleteValue("Program Directory");
    machine_root_.WriteSettings("[Database]\n");
    EXPECT_EQ(dblib::OracleSettingsFile(), "dbmerge.cfg");
    current_.WriteFile("dbmerge.cfg", "[Database]\n");
    EXPECT_EQ(dblib::OracleSettingsFile(), Current("dbmerge.cfg"));
}

TEST_F(OracleSettingsTest, ThePasswordIsUnscrambledWithTheUserName) {
    const std::string stored = password::ScramblePassword("scott", "tiger's pw");
    ASSERT_FALSE(stored.empty());
    const std::string file = machine_root_.WriteSettings(
        "[Database]\nUsername=scott\nPassword=" + stored + "\nServer=sales\n");
    dblib::OracleAccount account;
    dblib::ReadOracleAccount(file, &account);
    EXPECT_EQ(account.user, "scott");
    EXPECT_EQ(account.password, "tiger's pw");
    EXPECT_EQ(account.server, "sales");

    // Without a user name the stored text is the password.
    machine_root_.WriteSettings("[Database]\nPassword=" + stored + "\n");
    dblib::OracleAccount no_user;
    dblib::ReadOracleAccount(file, &no_user);
    EXPECT_EQ(no_user.user, "");
    EXPECT_EQ(no_user.password, stored);
    EXPECT_EQ(no_user.server, "");
}

TEST_F(OracleSettingsTest, MissingFileReadsEmptyAndLongValuesAreCut) {
    dblib::OracleAccount none;
    dblib::ReadOracleAccount(current_.Join("missing.ini"), &none);
    EXPECT_EQ(none.user + none.password + none.server, "");

    const std::string file = machine_root_.WriteSettings(
        "[Database]\nUsername=" + std::string(70, 'u') + "\nServer=" + std::string(70, 's') +
        "\n");
    dblib::OracleAccount cut;
    dblib::ReadOracleAccount(file, &cut);
    EXPECT_EQ(cut.user, std::string(63, 'u'));
    EXPECT_EQ(cut.server, std::string(63, 's'));
}

}  // namespace
