// The alerts of vtldata.ini: reading with defaults, walking the [Alert] list, writing a section,
// and the default settings file's four alerts.

#include "engine/services/alert_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/services/services_fixture.h"

namespace engine_test {
namespace {

using console::AlertEntry;

class AlertSettings : public ServicesTest {};

TEST_F(AlertSettings, missing_keys_read_as_their_defaults) {
    WriteSettings("[Alert]\n5=\n[Alert5]\nName=Night usage\n");
    AlertEntry e;
    e.Id = 5;
    e.To = 7;
    e.Freq = 7;
    e.Threshold = 9;
    ASSERT_TRUE(engine::ReadAlert(&e));
    AlertEntry expected;
    expected.Id = 5;
    expected.Name = "Night usage";
    expected.To = 1439;
    expected.Freq = 1;
    EXPECT_EQ(e, expected);
}

TEST_F(AlertSettings, stored_keys_are_read_and_texts_cut_to_their_limits) {
    const std::string long_name(40, 'n');
    const std::string long_email(70, 'e');
    WriteSettings("[alert9]\nType=4294967295\nName=" + long_name +
                  "\nEnable=1\nFrom=1320\nTo=360\nFreq=2\nWhen=480\nThreshold=2.750000\nEmail=" +
                  long_email + "\n");
    AlertEntry e;
    e.Id = 9;
    ASSERT_TRUE(engine::ReadAlert(&e));
    EXPECT_EQ(e.Type, -1);
    EXPECT_EQ(e.Name, std::string(30, 'n'));
    EXPECT_EQ(e.Enable, 1u);
    EXPECT_EQ(e.From, 1320u);
    EXPECT_EQ(e.To, 360u);
    EXPECT_EQ(e.Freq, 2u);
    EXPECT_EQ(e.When, 480u);
    EXPECT_EQ(e.Threshold, 2.75);
    EXPECT_EQ(e.Email, std::string(62, 'e'));

    e.Id = 0;
    EXPECT_FALSE(engine::ReadAlert(&e));
}

TEST_F(AlertSettings, the_list_is_walked_in_file_order) {
    WriteSettings("[Alert]\n3=\n7=\n5=\n[Alert7]\nName=Seven\n");
    EXPECT_EQ(engine::CountAlerts(), 3u);
    struct Case {
        std::uint32_t from;
        bool found;
        std::uint32_t next;
    };
    const Case cases[] = {
        {0, true, 3}, {3, true, 7}, {7, true, 5},
        {5, false, 5},  // the last listed
        {4, false, 4},  // not listed
    };
    for (const Case& c : cases) {
        AlertEntry e;
        e.Id = c.from;
        EXPECT_EQ(engine::FindNextAlert(&e), c.found) << c.from;
        EXPECT_EQ(e.Id, c.next) << c.from;
        if (c.next == 7) {
            EXPECT_EQ(e.Name, "Seven");
        }
    }
}

TEST_F(AlertSettings, an_empty_list_has_no_first_alert) {
    WriteSettings("[Alert]\n[Alert1]\nName=unlisted\n");
    EXPECT_EQ(engine::CountAlerts(), 0u);
    AlertEntry e;
    EXPECT_FALSE(engine::FindNextAlert(&e));
    EXPECT_EQ(e.Id, 0u);
}

TEST_F(AlertSettings, a_written_alert_reads_back_and_its_due_entry_is_updated_once) {
    WriteSettings("[Alert]\n2=\n");
    AlertEntry e;
    e.Id = 2;
    e.Type = 0;
    e.Name = "Total Usage";
    e.Enable = 1;
    e.From = 480;
    e.To = 1080;
    e.Freq = 2;
    e.When = 0;
    e.Threshold = 1.5;
    e.Email = "admin@example.com";
    ASSERT_TRUE(engine::WriteAlert(e));
    EXPECT_EQ(SettingsText(),
              "[Alert]\n2=\n\n[Alert2]\nType=0\nName=Total Usage\nEnable=1\nFrom=480\nTo=1080\n"
              "Freq=2\nWhen=0\nThreshold=1.500000\nEmail=admin@example.com\n");
    AlertEntry back;
    back.Id = 2;
    ASSERT_TRUE(engine::ReadAlert(&back));
    EXPECT_EQ(back, e);
    EXPECT_EQ(due_calls_, (std::vector<DueTableCall>{{"alert", 2, false}}));

    // Writing never lists an alert: the set of alerts is the settings file's.
    e.Id = 6;
    ASSERT_TRUE(engine::WriteAlert(e));
    EXPECT_EQ(engine::CountAlerts(), 1u);
    EXPECT_EQ(due_calls_.size(), 2u);
}

TEST_F(AlertSettings, a_refused_write_leaves_the_file_as_it_was_and_updates_nothing) {
    const std::string before = "[Alert]\n1=\n[Alert1]\nName=Node Usage\nEnable=0\n";
    WriteSettings(before);
    struct Case {
        const char* what;
        std::uint32_t id;
        std::string name;
        std::string email;
    };
    const Case cases[] = {
        {"Id 0", 0, "Node Usage", ""},
        {"line feed in the name", 1, "Node\nUsage", ""},
        {"carriage return in the mail address", 1, "Node Usage", "a@example.com\r[VTLDATA]"},
        {"NUL in the name", 1, std::string("Node\0Usage", 10), ""},
    };
    for (const Case& c : cases) {
        AlertEntry e;
        e.Id = c.id;
        e.Name = c.name;
        e.Email = c.email;
        e.Enable = 1;
        EXPECT_FALSE(engine::WriteAlert(e)) << c.what;
        EXPECT_EQ(SettingsText(), before) << c.what;
    }
    EXPECT_TRUE(due_calls_.empty());
}

TEST_F(AlertSettings, the_default_settings_file_holds_four_disabled_alerts) {
    std::filesystem::copy_file(VANTREL_SOURCE_DIR "/resources/vtldata.ini", machine_root_.SettingsFile(),
                               std::filesystem::copy_options::overwrite_existing);
    struct Expected {
        std::uint32_t id;
        std::int32_t type;
        const char* name;
    };
    const Expected expected[] = {
        {1, 0, "Node Usage"}, {2, 0, "Total Usage"}, {3, 1, "New Sites"}, {4, 1, "New Machines"}};
    EXPECT_EQ(engine::CountAlerts(), 4u);
    AlertEntry e;
    for (const Expected& x : expected) {
        ASSERT_TRUE(engine::FindNextAlert(&e)) << x.id;
        EXPECT_EQ(e.Id, x.id);
        EXPECT_EQ(e.Type, x.type);
        EXPECT_EQ(e.Name, x.name);
        EXPECT_EQ(e.Enable, 0u);
        EXPECT_EQ(e.From, 0u);
        EXPECT_EQ(e.To, 1439u);
        EXPECT_EQ(e.Freq, 1u);
        EXPECT_EQ(e.When, 0u);
        EXPECT_EQ(e.Threshold, 0.0);
        EXPECT_EQ(e.Email, "");
    }
    EXPECT_FALSE(engine::FindNextAlert(&e));
}

}  // namespace
}  // namespace engine_test
