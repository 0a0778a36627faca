// What the program reads at its start from the Setup key, the text values of that key, and the
// ratings update settings of vtldata.ini.

#include <gtest/gtest.h>

#include "admin/admin_setup.h"
#include "admin/rating_update_settings.h"
#include "platform/fs/file_system.h"
#include "platform/registry/registry.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace admin {
namespace {

class AdminSetupTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { previous_ = platform::fs::CurrentDirectory(); }
    void TearDown() override { platform::fs::ChangeDirectory(previous_); }
    std::string previous_;
};

TEST_F(AdminSetupTest, the_setup_key_gives_the_directory_the_mode_and_the_settings_path) {
    machine_root_.SetSetupString("Components", "5");
    machine_root_.SetSetupDword("Database Version", 3 + 4 * 65536);
    const AdminSetup setup = ReadAdminSetup();
    EXPECT_TRUE(setup.setup_key_opened);
    EXPECT_EQ(setup.program_directory, machine_root_.ProgramDir());
    EXPECT_EQ(platform::fs::CurrentDirectory(), machine_root_.ProgramDir());
    EXPECT_TRUE(setup.StandAlone());
    EXPECT_EQ(setup.settings_path, machine_root_.ProgramDir() + "\\vtldata.ini");
    EXPECT_EQ(setup.database_version, 3u + 4 * 65536);
}

TEST_F(AdminSetupTest, without_the_setup_key_the_program_runs_on_in_service_mode_where_it_started) {
    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey), platform::fs::Error::kSuccess);
    test_support::TempDir elsewhere;
    test_support::ScopedCurrentDirectory cd(elsewhere.Path());
    const AdminSetup setup = ReadAdminSetup();
    EXPECT_FALSE(setup.setup_key_opened);
    EXPECT_FALSE(setup.StandAlone());
    EXPECT_EQ(setup.program_directory, "");
    EXPECT_EQ(setup.settings_path, "");
    EXPECT_EQ(setup.database_version, 0u);
    EXPECT_EQ(platform::fs::CurrentDirectory(), elsewhere.Path());
}

TEST_F(AdminSetupTest, a_components_value_that_is_missing_or_a_number_is_read_raw) {
    EXPECT_FALSE(ReadAdminSetup().StandAlone()) << "missing";
    machine_root_.SetSetupDword("Components", 0x0C);
    EXPECT_TRUE(ReadAdminSetup().StandAlone());
    machine_root_.SetSetupString("Components", "3");
    EXPECT_FALSE(ReadAdminSetup().StandAlone());
}

TEST_F(AdminSetupTest, setup_strings_are_read_and_written_as_texts) {
    std::string text = "stale";
    EXPECT_EQ(ReadSetupString("ApachePath", &text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(WriteSetupString("ApachePath", "/srv/vantrel/web"), 1);
    EXPECT_EQ(ReadSetupString("ApachePath", &text), 1);
    EXPECT_EQ(text, "/srv/vantrel/web");
    EXPECT_EQ(WriteSetupString("ApachePath", ""), 1);
    EXPECT_EQ(ReadSetupString("ApachePath", &text), 0) << "an empty value counts as none";
    machine_root_.SetSetupDword("Subnets", 7);
    EXPECT_EQ(ReadSetupString("Subnets", &text), 0) << "not a text";

    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey), platform::fs::Error::kSuccess);
    EXPECT_EQ(ReadSetupString("ApachePath", &text), 0);
    EXPECT_EQ(WriteSetupString("ApachePath", "/srv"), 0) << "the key is not made";
}

TEST_F(AdminSetupTest, ratings_update_settings_default_and_write_as_unsigned_numbers) {
    const std::string file = machine_root_.SettingsFile();
    const RatingUpdateSettings defaults = ReadRatingUpdateSettings(file);
    EXPECT_EQ(defaults.enable_updates, 0);
    EXPECT_EQ(defaults.server, "");
    EXPECT_EQ(defaults.next_update, 0);

    machine_root_.WriteSettings("[Ratings]\nEnable Updates=1\nServer=" + std::string(300, 'r') +
                                "\nNextUpdate=-1\nUseHTTP=1\n");
    RatingUpdateSettings read = ReadRatingUpdateSettings(file);
    EXPECT_EQ(read.enable_updates, 1);
    EXPECT_EQ(read.server, std::string(259, 'r'));
    EXPECT_EQ(read.next_update, -1);

    read.server = "ratings.example.net:8080";
    read.next_update = 1797584887;
    read.enable_updates = 0;
    ASSERT_EQ(WriteRatingUpdateSettings(read, file), platform::fs::Error::kSuccess);
    const platform::profile::Profile settings = machine_root_.Settings();
    EXPECT_EQ(settings.GetString("Ratings", "Enable Updates"), "0");
    EXPECT_EQ(settings.GetString("Ratings", "Server"), "ratings.example.net:8080");
    EXPECT_EQ(settings.GetString("Ratings", "NextUpdate"), "1797584887");
    EXPECT_EQ(settings.GetString("Ratings", "UseHTTP"), "1") << "other keys stay";
    read.enable_updates = -1;  // no radio button chosen
    ASSERT_EQ(WriteRatingUpdateSettings(read, file), platform::fs::Error::kSuccess);
    EXPECT_EQ(machine_root_.Settings().GetString("Ratings", "Enable Updates"), "4294967295");
}

}  // namespace
}  // namespace admin
