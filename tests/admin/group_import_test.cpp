// The group import: the file's lines, fields and header; the range walk; and whole imports into
// the settings file and a legacy (version 2) or Jet (version 3) database of the program
// directory, with the lines it refuses in the program's log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "admin/group_import.h"
#include "common/user_groups/address_order.h"
#include "common/user_groups/user_groups.h"
#include "dblib/database_version.h"
#include "dblib/identity_entries.h"
#include "dblib/make_database.h"
#include "tests/admin/admin_fixture.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/legacy_fixture.h"

namespace admin_test {
namespace {

using admin::GroupImportEnd;
using admin::ImportRange;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace ug = user_groups;

// ---- the file's text ----------------------------------------------------------------------------

TEST(GroupImportText, lines_are_pieces_of_255_cut_at_their_line_feed_and_crlf_reads_as_lf) {
    EXPECT_THAT(admin::ImportLines("a,b\r\nc\n\nlast"), ElementsAre("a,b", "c", "", "last"));
    EXPECT_EQ(admin::ImportLines("Group,PC Name,IP\r\nSales,PC-1,10.0.0.1\r\n"),
              admin::ImportLines("Group,PC Name,IP\nSales,PC-1,10.0.0.1\n"));
    // A lone CR stays in its line; a NUL ends the line's text.
    EXPECT_THAT(admin::ImportLines("a\rb\nc\0d\n"), ElementsAre("a\rb", "c"));
    // 255 characters make a piece; the rest of the line is the next one, and so is its line feed.
    const std::string long_line(300, 'x');
    EXPECT_THAT(admin::ImportLines(long_line + "\nnext\n"),
                ElementsAre(std::string(255, 'x'), std::string(45, 'x'), "next"));
    EXPECT_THAT(admin::ImportLines(std::string(255, 'y') + "\r\nz\n"), ElementsAre(std::string(255, 'y'), "", "z"));

    for (const auto& [line, skipped] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"x", true}, {"#Group,PC Name,IP", true}, {"#", true}, {"ab", false}, {" #", false}}) {
        EXPECT_EQ(admin::SkippedImportLine(line), skipped) << line;
    }
}

TEST(GroupImportText, fields_end_at_separators_and_quotes_and_adjacent_separators_count_as_one) {
    const struct {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"Sales,PC-1,10.0.0.5", {"Sales", "PC-1", "10.0.0.5"}},
        {"Sales,,10.0.0.5", {"Sales", "10.0.0.5"}},
        {"Sales, ,10.0.0.5", {"Sales", "", "10.0.0.5"}},
        {"Sales;\tPC-1", {"Sales", "PC-1"}},
        {"  \"Sales Team\" , \"PC 1\",", {"Sales Team", "PC 1"}},
        {"\"\",x", {"", "x"}},
        {"a\"b\"c", {"a", "b", "c"}},
        {"PC Name ,IP", {"PC Name ", "IP"}},
        {",,,", {""}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(admin::SplitImportFields(c.line), c.fields) << c.line;
}

TEST(GroupImportText, the_header_needs_all_three_columns_named_by_their_beginnings) {
    const struct {
        std::string line;
        int group, machine, address;  // -1 -1 -1: refused
    } cases[] = {
        {"Group,PC Name,IP", 0, 1, 2},
        {"group;pc;ip", 0, 1, 2},
        {"IP,Comment,GROUP,p", 2, 3, 0},
        {"G,PC NAME,I", 0, 1, 2},
        {"Group,IP", -1, -1, -1},
        {"Groups,PC Name,IP", -1, -1, -1},
        {"Group,Machine,IP", -1, -1, -1},
        {"Group, ,PC,IP", 0, 2, 3},
    };
    for (const auto& c : cases) {
        const auto columns = admin::ReadImportHeader(admin::SplitImportFields(c.line));
        if (c.group < 0) {
            EXPECT_FALSE(columns.has_value()) << c.line;
            continue;
        }
        ASSERT_TRUE(columns.has_value()) << c.line;
        EXPECT_EQ(columns->group, c.group) << c.line;
        EXPECT_EQ(columns->machine, c.machine) << c.line;
        EXPECT_EQ(columns->address, c.address) << c.line;
    }

    // With the columns Group, PC Name, IP: two commas make one separator.
    const admin::ImportColumns columns{0, 1, 2};
    admin::ImportRow row = admin::ReadImportRow(admin::SplitImportFields("Sales,,10.0.0.5"), columns);
    EXPECT_EQ(row.machine, "10.0.0.5");
    EXPECT_EQ(row.address, "");
    row = admin::ReadImportRow(admin::SplitImportFields("Sales, ,10.0.0.5"), columns);
    EXPECT_EQ(row.group, "Sales");
    EXPECT_EQ(row.machine, "");
    EXPECT_EQ(row.address, "10.0.0.5");
    row = admin::ReadImportRow({std::string(200, 'g')}, columns);
    EXPECT_EQ(row.group, std::string(127, 'g'));
}

// ---- the range walk -------------------------------------------------------------------------------

uint32_t At(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return ug::StoredAddress(a, b, c, d); }

ImportRange Range(const std::string& text) {
    const auto range = admin::ReadImportRange(text);
    EXPECT_TRUE(range.has_value()) << text;
    return range.value_or(ImportRange{});
}

TEST(GroupImportRanges, a_new_range_is_cut_to_what_the_stored_pairs_leave_out) {
    const std::vector<uint32_t> stored = {At(10, 0, 0, 10), At(10, 0, 0, 20)};
    const struct {
        const char* what;
        std::string range;
        bool changed;
        std::vector<uint32_t> pairs;
    } cases[] = {
        {"inside a pair", "10.0.0.12-10.0.0.20", false, stored},
        {"over the low end", "10.0.0.5-10.0.0.15", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 0, 5), At(10, 0, 0, 9)}},
        {"over the high end", "10.0.0.15-10.0.1.3", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 0, 21), At(10, 0, 1, 3)}},
        {"covering the pair", "10.0.0.1-10.0.0.200", true, {At(10, 0, 0, 1), At(10, 0, 0, 200)}},
        {"beside the pair", "10.0.1.1-10.0.1.9", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 1, 1), At(10, 0, 1, 9)}},
        {"written high to low", "10.0.1.9-10.0.1.1", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 1, 1), At(10, 0, 1, 9)}},
        {"one address", "10.0.3.7-10.0.3.7", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 3, 7), At(10, 0, 3, 7)}},
        {"one address inside", "10.0.0.10-10.0.0.10", false, stored},
        // Ordered octet by octet: 10.0.0.255 lies below 10.0.1.0 though its stored value is larger.
        {"across an octet", "10.0.0.250-10.0.1.2", true, {At(10, 0, 0, 10), At(10, 0, 0, 20), At(10, 0, 0, 250), At(10, 0, 1, 2)}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pairs = stored;
        EXPECT_EQ(admin::AddImportRange(pairs, Range(c.range)), c.changed) << c.what;
        EXPECT_EQ(pairs, c.pairs) << c.what;
    }

    // Cut at both pairs it overlaps, then covering a third: it takes the third's place.
    std::vector<uint32_t> pairs = {At(10, 0, 0, 1), At(10, 0, 0, 10), At(10, 0, 0, 50), At(10, 0, 0, 60),
                                   At(10, 0, 0, 20), At(10, 0, 0, 30)};
    EXPECT_TRUE(admin::AddImportRange(pairs, Range("10.0.0.5-10.0.0.55")));
    EXPECT_EQ(pairs, (std::vector<uint32_t>{At(10, 0, 0, 1), At(10, 0, 0, 10), At(10, 0, 0, 50), At(10, 0, 0, 60),
                                            At(10, 0, 0, 11), At(10, 0, 0, 49)}));

    for (const char* text : {"10.0.0.1", "x-10.0.0.1", "10.0.0.1-", "-", "10.0.0.300-10.0.0.1", "0.0.0.0-10.0.0.1"}) {
        EXPECT_FALSE(admin::ReadImportRange(text).has_value()) << text;
    }
}

// ---- whole imports ---------------------------------------------------------------------------------

using dblib_test::Bytes;

constexpr uint32_t kSales = 0x7FFF0001;
constexpr uint32_t kOffice = 0x7FFF0002;
constexpr uint32_t kLab = 0x7FFF0003;

// Two machines the database knows: 1 PC-1 (10.0.0.1) and 2 PC-2 (10.0.0.2).
const std::string kPc1 = dblib_test::MachineEntry("PC-1", At(10, 0, 0, 1), std::string(6, '\0'), 0, 0, 0);
const std::string kPc2 = dblib_test::MachineEntry("PC-2", At(10, 0, 0, 2), std::string(6, '\0'), 0, 0, 0);

const std::string kImportFile =
    "Group,PC Name,IP\r\n"
    "# groups of the second floor\r\n"
    "Sales,PC-1,\r\n"
    "Sales,PC-NEW,10.0.0.9\r\n"
    "Office,PC-1,\r\n"
    "Sales, ,10.0.0.2\r\n"
    "Lab, ,10.1.0.1-10.1.0.99\r\n"
    "Lab,PC-2,\r\n"
    "Sales, ,10.2.0.1-10.2.0.5\r\n"
    "Office, ,10.0.0.77\r\n"
    "Lab, ,10.1.0.50-10.1.0.120\r\n"
    ", ,10.9.9.9\r\n"
    "Office, ,not-an-address\r\n";

enum class Store { kLegacy, kJet };

class GroupImportTest : public AdminTest, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        const bool legacy = GetParam() == Store::kLegacy;
        version_ = dblib::MakeVersionWord(legacy ? dblib::kLegacyDatabase : dblib::kJetDatabase, 4);
        machine_root_.SetSetupDword("Database Version", version_);
        machine_root_.WriteProgramFile("VTLDBASE.VR", dblib_test::Header("04", 52));
        if (legacy) {
            using namespace dblib_test;
            machine_root_.WriteProgramFile("VTLDBASE.VRS", Scramble(IdHeader(kVrsTag, 44, 1)));
            machine_root_.WriteProgramFile("VTLDBASE.VRC", Scramble(IdFile(kVrcTag, 62, {kPc1, kPc2})));
            machine_root_.WriteProgramFile("VTLDBASE.VRU", Scramble(IdHeader(kVruTag, 20, 1)));
            machine_root_.WriteProgramFile("VTLDBASE.VRX", Scramble(kLogTag));
        } else {
            dblib_test::MakeJetFile(ProgramDir());
            auto db = dblib::MakeDatabase(version_, false);
            ASSERT_TRUE(db->Open(ProgramDir(), "VTLDBASE"));
            ASSERT_EQ(db->AddIDEntry(dblib::kMachineTable, Bytes(kPc1)), 1u);
            ASSERT_EQ(db->AddIDEntry(dblib::kMachineTable, Bytes(kPc2)), 2u);
        }
    }

    std::string WriteImportFile(const std::string& text) { return machine_root_.WriteProgramFile("groups.txt", text); }

    // The machines of the database: name and stored address, by number from 1.
    std::vector<std::pair<std::string, uint32_t>> Machines() {
        std::vector<std::pair<std::string, uint32_t>> machines;
        auto db = dblib::MakeDatabase(version_, true);
        EXPECT_TRUE(db->Open(ProgramDir(), "VTLDBASE"));
        for (const std::string& bytes : dblib_test::Entries(*db, dblib::kMachineTable)) {
            std::array<uint8_t, dblib::kMachineIDEntrySize> raw{};
            std::copy(bytes.begin(), bytes.end(), raw.begin());
            const dblib::MachineIDEntry entry = dblib::DecodeMachineIDEntry(raw);
            machines.emplace_back(std::string(entry.name, strnlen(entry.name, sizeof entry.name)), entry.ip_address);
        }
        return machines;
    }

    // The settings file with its CR LF line ends read as LF.
    std::string Settings() const {
        std::string text = test_support::ReadFile(machine_root_.SettingsFile());
        std::erase(text, '\r');
        return text;
    }

    uint32_t version_ = 0;
};

TEST_P(GroupImportTest, groups_and_machines_are_created_once_and_conflicts_are_logged_by_line) {
    MessageBoxRecorder boxes;
    const admin::GroupImportOutcome outcome = admin::ImportUserGroups(WriteImportFile(kImportFile), ProgramDir());
    EXPECT_EQ(outcome.end, GroupImportEnd::kDone);
    EXPECT_TRUE(outcome.errors_logged);

    EXPECT_THAT(ug::ReadUserGroupIds(), ElementsAre(kSales, kOffice, kLab));
    const std::string settings = Settings();
    EXPECT_THAT(settings, HasSubstr("[UserGroup7fff0001]\nName=Sales\nHasIPRange=0\nUsers=1,3,2,\nnUsers=3\n"));
    EXPECT_THAT(settings, HasSubstr("[UserGroup7fff0002]\nName=Office\nHasIPRange=0\nUsers=4,\nnUsers=1\n"));
    // 10.1.0.1-10.1.0.99, then the part of 10.1.0.50-10.1.0.120 outside it.
    EXPECT_THAT(settings, HasSubstr("[UserGroup7fff0003]\nName=Lab\nHasIPRange=1\n"
                                    "Users=100010a,6300010a,6400010a,7800010a,\nnUsers=4\n"));

    EXPECT_THAT(Machines(), ElementsAre(std::pair<std::string, uint32_t>{"PC-1", At(10, 0, 0, 1)},
                                        std::pair<std::string, uint32_t>{"PC-2", At(10, 0, 0, 2)},
                                        std::pair<std::string, uint32_t>{"PC-NEW", At(10, 0, 0, 9)},
                                        std::pair<std::string, uint32_t>{"", At(10, 0, 0, 77)}));

    if (GetParam() == Store::kJet) {
        // The rows as another program sees them in the file.
        EXPECT_EQ(dblib_test::Tool(ProgramDir() + "/VTLDBASE.MDB",
                                   "SELECT ID, Name, \"IP Address\" FROM MachineID ORDER BY ID;"),
                  "1|PC-1|16777226\n2|PC-2|33554442\n3|PC-NEW|150994954\n4||1291845642\n");
    }

    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("Importing group fail: Name is found in other group: on line 5: Office,PC-1,\r\n"));
    EXPECT_THAT(log, HasSubstr("Importing goup fail: can't specify users and IP range in the same group: on line 8: "
                               "Lab,PC-2,\r\n"));
    EXPECT_THAT(log, HasSubstr("Importing goup fail: can't specify users and IP range in the same group: on line 9: "
                               "Sales, ,10.2.0.1-10.2.0.5\r\n"));
    EXPECT_THAT(log, HasSubstr("Importing group fail: the IP address can't be read: on line 13: "
                               "Office, ,not-an-address\r\n"));
    EXPECT_EQ(log.find("line 12"), std::string::npos);

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "There are some errors happen during importing. Please look at vtl.log for detail.");

    // Again: every machine and range is where the file puts it, so only the conflicts come back.
    MessageBoxRecorder again;
    admin::ImportUserGroups(WriteImportFile(kImportFile), ProgramDir());
    EXPECT_THAT(ug::ReadUserGroupIds(), ElementsAre(kSales, kOffice, kLab));
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(Machines().size(), 4u);
}

TEST_P(GroupImportTest, a_file_without_errors_ends_complete_and_a_wrong_header_reads_nothing) {
    {
        MessageBoxRecorder boxes;
        const auto outcome =
            admin::ImportUserGroups(WriteImportFile("group;pc;ip\nSales;PC-2\nSales;;10.0.0.1\n"), ProgramDir());
        EXPECT_EQ(outcome.end, GroupImportEnd::kDone);
        EXPECT_FALSE(outcome.errors_logged);
        EXPECT_THAT(boxes.Texts(), ElementsAre("Importing group is complete."));
        // ";;" is one separator: 10.0.0.1 stands in the PC column and names no machine yet.
        EXPECT_THAT(Settings(), HasSubstr("Name=Sales\nHasIPRange=0\nUsers=2,3,\nnUsers=2\n"));
    }
    const std::string before = Settings();
    MessageBoxRecorder boxes;
    const auto outcome = admin::ImportUserGroups(WriteImportFile("Group,IP\nLab,PC-1,10.0.0.1\n"), ProgramDir());
    EXPECT_EQ(outcome.end, GroupImportEnd::kWrongFormat);
    EXPECT_THAT(boxes.Texts(), ElementsAre("wrong format!", "Importing group is complete."));
    EXPECT_EQ(Settings(), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, GroupImportTest, ::testing::Values(Store::kLegacy, Store::kJet),
                         [](const auto& info) { return info.param == Store::kLegacy ? "Legacy" : "Jet"; });

class GroupImportDatabaseTest : public AdminTest {};

TEST_F(GroupImportDatabaseTest, a_missing_database_shows_its_path_and_another_version_ends_silently) {
    const std::string file = machine_root_.WriteProgramFile("groups.txt", "Group,PC Name,IP\nSales,PC-1,\n");
    machine_root_.WriteProgramFile("VTLDBASE.VR", dblib_test::Header("04", 52));
    machine_root_.SetSetupDword("Database Version", dblib::MakeVersionWord(dblib::kJetDatabase, 4));
    {
        MessageBoxRecorder boxes;
        EXPECT_EQ(admin::ImportUserGroups(file, ProgramDir()).end, GroupImportEnd::kCannotOpen);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Cannot open file " + ProgramDir() + "/VTLDBASE.MDB");
        EXPECT_EQ(boxes.Boxes()[0].icon, platform::ui::MessageIcon::kStop);
    }
    for (const uint32_t version : {0u, dblib::MakeVersionWord(dblib::kOracleDatabase, 4), 7u}) {
        machine_root_.SetSetupDword("Database Version", version);
        MessageBoxRecorder boxes;
        EXPECT_EQ(admin::ImportUserGroups(file, ProgramDir()).end, GroupImportEnd::kNoDatabase) << version;
        EXPECT_THAT(boxes.Texts(), IsEmpty());
    }
    EXPECT_FALSE(platform::fs::FileExists(machine_root_.SettingsFile()));
}

}  // namespace
}  // namespace admin_test
