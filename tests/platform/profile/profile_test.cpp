#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace platform::profile {
namespace {

using Lines = std::vector<std::string>;

constexpr char kSettings[] =
    "; engine settings\n"
    "[VTLDATA]\n"
    "NetSize = 12abc\n"
    "Negative=-1\n"
    "Plus=+7\n"
    "Blank=\n"
    "Spaces =   hello world   \n"
    "Quoted=\"  quoted value  \"\n"
    "QuotedNumber=\"  12abc\"\n"
    "Single='x'\n"
    "HalfQuote=\"abc\n"
    "NoEquals\n"
    "; a comment inside\n"
    "Hex=0x10\n"
    "Wraps=4294967297\n"
    "\n"
    "[Categories]\n"
    "0=Unknown\n"
    "12=#3\n"
    "Version=7\n"
    "\n"
    "[database]\n"
    "Main DB Expire=30\n";

class ProfileTest : public ::testing::Test {
protected:
    std::string WriteSettings(std::string_view text) { return dir_.WriteFile("vtldata.ini", text); }
    test_support::TempDir dir_{"vtl-profile"};
};

TEST_F(ProfileTest, StringReadsFollowTheProfileRules) {
    Profile ini(WriteSettings(kSettings));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"VTLDATA", "Spaces", "hello world"},        // trimmed on both sides
        {"vtldata", "SPACES", "hello world"},        // sections and keys without case
        {" VTLDATA ", " Spaces ", "hello world"},    // the names asked for are trimmed too
        {"VTLDATA", "Quoted", "  quoted value  "},   // quotes around the whole value go
        {"VTLDATA", "Single", "x"},
        {"VTLDATA", "HalfQuote", "\"abc"},           // an unmatched quote stays
        {"VTLDATA", "Blank", ""},                    // present but empty: not the default
        {"VTLDATA", "NoEquals", "<default>"},        // a key without "=" has no value
        {"VTLDATA", "Missing", "<default>"},
        {"Nowhere", "Spaces", "<default>"},
        {"Categories", "12", "#3"},
        {"DATABASE", "main db expire", "30"},
        {"VTLDATA", "; a comment inside", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.GetString(c.section, c.key, "<default>"), c.expected)
            << "[" << c.section << "] " << c.key;
    }
}

// Blanks around a section's name are no part of it, in the file as in a look-up: a section
// written under a name with a trailing tab (found by fuzzing) is read back, not lost.
TEST_F(ProfileTest, BlanksAroundASectionNameAreNoPartOfIt) {
    Profile ini(WriteSettings("[ Groups\t]\nSales=1\n"));
    EXPECT_EQ(ini.GetString("Groups", "Sales", "<default>"), "1");
    EXPECT_EQ(ini.WriteString("Sales\t", "Members", "3"), Error::kSuccess);
    EXPECT_EQ(ini.GetString("Sales\t", "Members", "<default>"), "3");
    EXPECT_EQ(ini.GetString("Sales", "Members", "<default>"), "3");
    EXPECT_EQ(ini.WriteString(" Sales ", "Members", "4"), Error::kSuccess);
    EXPECT_EQ(ini.GetString("Sales", "Members", "<default>"), "4") << "the same section, written over";
}

TEST_F(ProfileTest, IntReadsTakeTheLeadingSignedNumber) {
    Profile ini(WriteSettings(kSettings));
    struct Case {
        const char* key;
        std::int32_t expected;
    } cases[] = {
        {"NetSize", 12},      {"QuotedNumber", 12}, {"Negative", -1}, {"Plus", 7},
        {"Spaces", 0},        {"Hex", 0},           {"Wraps", 1},     {"Blank", 55},
        {"NoEquals", 55},     {"Missing", 55},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.GetInt("VTLDATA", c.key, 55), c.expected) << c.key;
    EXPECT_EQ(ini.GetInt("Nowhere", "NetSize", -1), -1);
}

TEST_F(ProfileTest, SectionKeyAndSectionNameListsLeaveCommentsOut) {
    Profile ini(WriteSettings(kSettings));
    EXPECT_EQ(ini.GetSection("categories"), (Lines{"0=Unknown", "12=#3", "Version=7"}));
    EXPECT_EQ(ini.GetKeys("VTLDATA"),
              (Lines{"NetSize", "Negative", "Plus", "Blank", "Spaces", "Quoted", "QuotedNumber",
                     "Single", "HalfQuote", "NoEquals", "Hex", "Wraps"}));
    // Whole-section lines keep quotes; only the blanks around key and value go.
    const Lines vtldata = ini.GetSection("VTLDATA");
    ASSERT_EQ(vtldata.size(), 12u);
    EXPECT_EQ(vtldata[0], "NetSize=12abc");
    EXPECT_EQ(vtldata[5], "Quoted=\"  quoted value  \"");
    EXPECT_EQ(vtldata[9], "NoEquals");
    EXPECT_EQ(ini.GetSectionNames(), (Lines{"VTLDATA", "Categories", "database"}));
    EXPECT_TRUE(ini.GetSection("Nowhere").empty());
    EXPECT_TRUE(ini.GetKeys("Nowhere").empty());

    Profile missing(dir_.Join("missing.ini"));
    EXPECT_TRUE(missing.GetSectionNames().empty());
    EXPECT_EQ(missing.GetString("A", "b", "d"), "d");
}

TEST_F(ProfileTest, FileNameIsFoundWithoutCaseAndBackslashes) {
    WriteSettings("[A]\nk=v\n");
    Profile ini(dir_.Path() + "\\VTLDATA.INI");
    EXPECT_EQ(ini.GetString("a", "K"), "v");
    ASSERT_EQ(ini.WriteString("A", "k2", "w"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(dir_.Join("vtldata.ini")), "[A]\nk=v\nk2=w\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.Join("VTLDATA.INI")));
}

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyName) {
    const std::string path = WriteSettings(
        "; keep me\n"
        "[Rules]\n"
        "0 = Rule0\n"
        "1=Rule1\n"
        "\n"
        "[RuleInfo]\n"
        "0=AB\n");
    Profile ini(path);
    // Same value: the line keeps its spacing.
    ASSERT_EQ(ini.WriteString("rules", "0", "Rule0"), Error::kSuccess);
    // An existing key keeps its place and spelling; a new one follows the last entry.
    ASSERT_EQ(ini.WriteString("RULES", "1", "Rule7"), Error::kSuccess);
    ASSERT_EQ(ini.WriteString("Rules", "2", "Rule2"), Error::kSuccess);
    // A missing section is appended.
    ASSERT_EQ(ini.WriteString("RuleText", "0", "casino"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path),
              "; keep me\n"
              "[Rules]\n"
              "0 = Rule0\n"
              "1=Rule7\n"
              "2=Rule2\n"
              "\n"
              "[RuleInfo]\n"
              "0=AB\n"
              "\n"
              "[RuleText]\n"
              "0=casino\n");

    ASSERT_EQ(ini.DeleteKey("RULES", "1"), Error::kSuccess);
    ASSERT_EQ(ini.DeleteKey("Rules", "no such key"), Error::kSuccess);
    ASSERT_EQ(ini.DeleteSection("ruleinfo"), Error::kSuccess);
    ASSERT_EQ(ini.DeleteSection("no such section"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path),
              "; keep me\n"
              "[Rules]\n"
              "0 = Rule0\n"
              "2=Rule2\n"
              "\n"
              "[RuleText]\n"
              "0=casino\n");
}

TEST_F(ProfileTest, DeletingASectionRemovesEveryCopyOfIt) {
    const std::string path = WriteSettings("[Rule3]\nUserCount=2\n[Other]\nx=1\n[RULE3]\n0=5;\n");
    Profile ini(path);
    ASSERT_EQ(ini.DeleteSection("rule3"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), "[Other]\nx=1\n");
    EXPECT_EQ(ini.GetString("Rule3", "UserCount", "gone"), "gone");
}

TEST_F(ProfileTest, ANewFileIsWrittenWithCrLfAndAnExistingFileKeepsItsLineEnds) {
    Profile fresh(dir_.Join("new.ini"));
    ASSERT_EQ(fresh.WriteString("Email", "MailServer", "mail.example"), Error::kSuccess);
    ASSERT_EQ(fresh.WriteString("Email", "Port", "25"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(dir_.Join("new.ini")),
              "[Email]\r\nMailServer=mail.example\r\nPort=25\r\n");

    const std::string path = WriteSettings("[A]\r\nk=v\r\n");
    Profile crlf(path);
    EXPECT_EQ(crlf.GetString("A", "k"), "v");
    ASSERT_EQ(crlf.WriteString("B", "k", "w"), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), "[A]\r\nk=v\r\n\r\n[B]\r\nk=w\r\n");
}

TEST_F(ProfileTest, TextThatWouldNotReadBackIsRefusedAndNothingIsWritten) {
    const std::string original = "[A]\nk=v\n";
    const std::string path = WriteSettings(original);
    Profile ini(path);
    using namespace std::string_literals;
    struct Case {
        std::string section, key, value;
    } cases[] = {
        {"A", "k", "line\r\n[Evil]"}, {"A", "k", "a\nb"},     {"A", "k", "nul\0byte"s},
        {"A", "k\r", "v"},            {"A", "k\n", "v"},      {"A", "k\0"s, "v"},
        {"A\n", "k", "v"},            {"A\r", "k", "v"},      {"A\0B"s, "k", "v"},
        {"A", "a=b", "v"},            {"A", "[Evil]", "v"},   {"A", " ;note", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.WriteString(c.section, c.key, c.value), Error::kInvalidParameter)
            << c.section << "/" << c.key << "/" << c.value;
    }
    const std::uint8_t bytes[] = {1, 2};
    EXPECT_EQ(ini.WriteStruct("A", "k\n", bytes), Error::kInvalidParameter);
    EXPECT_EQ(ini.DeleteKey("A", "k\n"), Error::kInvalidParameter);
    EXPECT_EQ(ini.DeleteSection("A\r\n"), Error::kInvalidParameter);
    EXPECT_EQ(test_support::ReadFile(path), original);
}

TEST_F(ProfileTest, WritingIntoAMissingDirectoryFails) {
    Profile ini(dir_.Join("no/such/dir/vtldata.ini"));
    EXPECT_EQ(ini.WriteString("A", "k", "v"), Error::kPathNotFound);
}

TEST_F(ProfileTest, AnEditWritesAllItsChangesAtOnceOrNone) {
    const std::string original = "[List]\n3=\n; kept comment\n[Entry3]\nName=three\n";
    const std::string path = WriteSettings(original);
    Profile ini(path);
    ASSERT_EQ(ini.Edit([](ProfileEdit& edit) {
        EXPECT_EQ(edit.GetKeys("list"), (Lines{"3"}));
        EXPECT_EQ(edit.WriteString("List", "4", ""), Error::kSuccess);
        // Later reads of the same edit see its earlier writes.
        EXPECT_EQ(edit.GetKeys("List"), (Lines{"3", "4"}));
        EXPECT_EQ(edit.WriteString("Entry4", "Name", "four"), Error::kSuccess);
        EXPECT_EQ(edit.DeleteSection("Entry3"), Error::kSuccess);
        EXPECT_EQ(edit.DeleteKey("List", "3"), Error::kSuccess);
        EXPECT_EQ(edit.DeleteKey("List", "missing"), Error::kSuccess);
        return Error::kSuccess;
    }), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), "[List]\n; kept comment\n4=\n[Entry4]\nName=four\n");

    const std::string edited = test_support::ReadFile(path);
    // A refused text ends the edit: what it wrote before is not kept either.
    EXPECT_EQ(ini.Edit([](ProfileEdit& edit) {
        EXPECT_EQ(edit.WriteString("List", "5", ""), Error::kSuccess);
        return edit.WriteString("Entry5", "Name", "five\n[Evil]");
    }), Error::kInvalidParameter);
    // So does any other result the edit returns.
    EXPECT_EQ(ini.Edit([](ProfileEdit& edit) {
        EXPECT_EQ(edit.DeleteSection("List"), Error::kSuccess);
        return Error::kAccessDenied;
    }), Error::kAccessDenied);
    EXPECT_EQ(test_support::ReadFile(path), edited);
}

TEST_F(ProfileTest, AnEditThatChangesNothingLeavesTheFileAsItWas) {
    // Line ends that a rewrite would make uniform show whether the file was written.
    const std::string original = "[A]\r\nk=v\n[B]\nx=1";
    const std::string path = WriteSettings(original);
    Profile ini(path);
    EXPECT_EQ(ini.Edit([](ProfileEdit& edit) {
        EXPECT_EQ(edit.WriteString("A", "k", "v"), Error::kSuccess);
        return edit.DeleteKey("B", "y");
    }), Error::kSuccess);
    EXPECT_EQ(test_support::ReadFile(path), original);
    EXPECT_FALSE(std::filesystem::exists(dir_.Join("missing.ini")));
    EXPECT_EQ(Profile(dir_.Join("missing.ini")).Edit([](ProfileEdit& edit) {
        return edit.DeleteSection("A");
    }), Error::kSuccess);
    EXPECT_FALSE(std::filesystem::exists(dir_.Join("missing.ini")));
}

}  // namespace
}  // namespace platform::profile
