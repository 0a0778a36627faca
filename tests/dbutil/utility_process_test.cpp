// The program vtldbutl run on temporary machine roots: its start, its exit codes, what it writes
// to standard error and to vtldbutl.log, and the databases it converts and merges.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/merge_example.h"
#include "tests/dbutil/utility_run.h"
#include "tests/support/scoped_env.h"
#include "tests/platform/dao/dao_test_support.h"

namespace dbutil_test {
namespace {

using namespace dblib_test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using test_support::ReadFile;

class UtilityTest : public test_support::MachineRootTest {
protected:
    std::string ProgramDir() const { return machine_root_.ProgramDir(); }
    std::string LogPath() const { return ProgramDir() + "/vtldbutl.log"; }
    std::vector<std::string> Log() const { return LogTexts(ReadFile(LogPath())); }
    std::optional<uint32_t> RegistryVersion() const {
        return machine_root_.SetupKey().GetDword("Database Version");
    }
};

// Without its machine root or program directory it ends with 1, one line naming what is missing,
// and no log.
TEST_F(UtilityTest, WithoutAProgramDirectoryItEndsWithOneAndOneLineThatNamesIt) {
    machine_root_.SetupKey().DeleteValue("Program Directory");
    const std::string no_value = "vtldbutl: the registry of the machine root " + machine_root_.Root() +
                                 " names no program directory (value \"Program Directory\" of "
                                 "HKLM\\SOFTWARE\\Orbisal\\Vantrel\\Setup)\n";
    UtilityRun run = RunUtility({"/convert"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, no_value);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    machine_root_.SetSetupString("Program Directory", "");
    run = RunUtility({"/silent", "/merge", "a", "b"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, no_value);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    const std::string gone = machine_root_.Root() + "/gone";
    machine_root_.SetSetupString("Program Directory", gone);
    run = RunUtility({"/silent", "/convert"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, "vtldbutl: the program directory " + gone + " does not exist\n");

    test_support::ScopedEnv root("VANTREL_ROOT", machine_root_.Root() + "/none");
    run = RunUtility({"/silent", "/convert"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, "vtldbutl: the machine root " + machine_root_.Root() +
                                      "/none does not exist (set VANTREL_ROOT to the machine's root)\n");
}

// Without words, or asked for them, it gives its command line forms and does nothing else.
TEST_F(UtilityTest, WithoutArgumentsOrWithHelpItPrintsItsForms) {
    machine_root_.WriteProgramFile("vtldbutl.log", "earlier run\n");
    UtilityRun run = RunUtility({});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.standard_error, HasSubstr("usage: vtldbutl /convert [PATH] [/v VERSION] [/silent]\n"
                                              "       vtldbutl /merge DESTINATION SOURCE [/silent]\n"));
    run = RunUtility({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(ReadFile(LogPath()), "earlier run\n");
}

TEST_F(UtilityTest, AnInvalidCommandSaysInvalidCommandEvenWhenSilent) {
    const std::vector<std::string> cases[] = {
        {"/convert", "a", "b"}, {"/merge", "d", "s", "7", "9"}, {"/v", "/convert"},
        {"/silent"}, {"/silent", "/convert", "a", "b"}, {"what"},
    };
    for (const std::vector<std::string>& words : cases) {
        SCOPED_TRACE(testing::PrintToString(words));
        // The log of an earlier run is emptied at the start.
        machine_root_.WriteProgramFile("vtldbutl.log", "earlier run\n");
        const UtilityRun run = RunUtility(words);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.standard_error, "Invalid command\n");
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
        const bool silent = !words.empty() && words[0] == "/silent";
        if (silent) {
            EXPECT_THAT(Log(), ElementsAre(line, "Invalid command"));
        } else {
            EXPECT_THAT(Log(), ElementsAre(line));
        }
    }
}

class UtilityMergeTest : public UtilityTest {
protected:
    test_support::TempDir source_{"vtl-merge-src"};
    test_support::TempDir destination_{"vtl-merge-dst"};
};

TEST_F(UtilityMergeTest, SilentMergeOfTwoLegacyDatabasesGivesTheMergedOneQuietly) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    const UtilityRun run =
        RunUtility({"/silent", "/merge", destination_.Path(), source_.Path()});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));
    EXPECT_THAT(Log(), ElementsAre("/silent /merge " + destination_.Path() + " " + source_.Path()));
}

TEST_F(UtilityMergeTest, OnlyMergeResultZeroExitsWithZero) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    const std::string missing_directory = destination_.Join("gone/deeper");
    struct Case {
        std::string destination, source;
        const char* ini;  // destination's VTLDBASE.INI, or none
        int exit_code;
        const char* message;
    } cases[] = {
        {destination_.Path(), source_.Join("nothing"), nullptr, 1, "File not found\n"},
        {missing_directory, source_.Path(), nullptr, 1, "File Error - Conversion Failed\n"},
        // A destination version with a sub-version makes no destination: the merge fails.
        {destination_.Path(), source_.Path(), "[VTLDBASE]\nVersion=262147\n", 1,
         "Database Merge Failed\n"},
        {destination_.Path(), source_.Path(), "", 0, "Database Merge Complete\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.ini != nullptr) destination_.WriteFile("VTLDBASE.INI", c.ini);
        UtilityRun run = RunUtility({"/merge", c.destination, c.source, "5"});
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.standard_error, c.message);
        run = RunUtility({"/merge", c.destination, c.source, "/silent"});
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.standard_error, "");
    }
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));
}

// A main file of the older format: a 24-byte header and 24-byte records.
std::string OldMain() {
    return Main({Rec{0x00010001, 0x80000001, 1, 2, 100, 0, 1, 0},
                 Rec{0x00020001, 0x80000002, 3, 4, 200, 0, 2, 0}},
                "00");
}

// The same records in the current format: their counters zero.
std::string OldMainConverted() {
    return Main({Rec{0x00010001, 0x80000001, 1, 2, 100, 0, 1, 0},
                 Rec{0x00020001, 0x80000002, 3, 4, 200, 0, 2, 0}}, "04")
        .replace(52 + 24, 28, std::string(28, '\0'))
        .replace(104 + 24, 28, std::string(28, '\0'));
}

class UtilityConvertTest : public UtilityTest {
protected:
    void SetUp() override {
        if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    }
    test_support::TempDir database_{"vtl-convert"};
};

TEST_F(UtilityConvertTest, WithoutAPathTheRegistrysJetDatabaseGetsTheCurrentMainFile) {
    MakeJetFile(ProgramDir());
    machine_root_.WriteProgramFile("VTLDBASE.VR", OldMain());
    machine_root_.SetSetupDword("Database Version", 3);

    const UtilityRun run = RunUtility({"/convert"});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "Database Conversion Complete\n");
    EXPECT_EQ(ReadFile(ProgramDir() + "/VTLDBASE.VR"), OldMainConverted());
    EXPECT_EQ(RegistryVersion(), 3u + 4u * 65536u);
    const std::string where = ProgramDir() + "/VTLDBASE";
    EXPECT_THAT(Log(), ElementsAre("/convert", "Open source DB: " + where,
                                   "Open dest DB: " + where, "Convert main DB"));
    // Only the main file: the tables are not touched.
    EXPECT_EQ(Tool(ProgramDir() + "/VTLDBASE.MDB",
                   "SELECT count(*) FROM AccessLog; SELECT count(*) FROM UserID;"),
              "0\n0\n");
}

TEST_F(UtilityConvertTest, ALegacyDirectoryBecomesAJetDatabaseAndTheRegistryIsLeftAlone) {
    WriteLegacy(database_, Source());
    machine_root_.SetSetupDword("Database Version", 2);
    const UtilityRun run = RunUtility({"/convert", database_.Path(), "/v", "0x40003"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error << ReadFile(LogPath());
    EXPECT_EQ(RegistryVersion(), 2u);

    const std::string mdb = database_.Join("VTLDBASE.MDB");
    ASSERT_TRUE(std::filesystem::exists(mdb));
    EXPECT_EQ(Tool(mdb, "SELECT ID, Name FROM UserID ORDER BY ID;"), "1|bob\n2|CAROL\n");
    EXPECT_EQ(Tool(mdb,
                   "SELECT ID, Name, \"IP Address\", \"MAC Vendor\", \"MAC Adapter\", "
                   "\"IPX Network\", \"Last User\", Source FROM MachineID ORDER BY ID;"),
              "1|pc2|167772162|592137|592137|85|2|1\n"
              "2||167772161|0|0|0|1|0\n"
              "3|PC3|167772163|0|0|0|1|0\n");
    EXPECT_EQ(Tool(mdb, "SELECT ID, Name, Address FROM RemoteID ORDER BY ID;"),
              "1|B.COM|9\n2||16843009\n3|c.com|3\n");
    EXPECT_EQ(Tool(mdb,
                   "SELECT Time, SrcUser, SrcMachine, SrcRemote, DestUser, DestMachine, "
                   "DestRemote, URL, Volume, Duration, Type, Subtype FROM AccessLog "
                   "ORDER BY rowid;"),
              "100|1|1|0|0|0|3|http://c.com/|50|5|1|1\n"
              "200|2|3|0|0|0|2|http://x/|60|6|1|1\n");
    // The main file was read as sub-version 0 and written in the current format: its records
    // keep their bytes; the legacy files stay as they were.
    EXPECT_EQ(StoredFiles(database_), StoredFiles(Source()));
    const std::string where = database_.Path() + "/VTLDBASE";
    EXPECT_THAT(Log(), ElementsAre("/convert " + database_.Path() + " /v 0x40003",
                                   "Open source DB: " + where, "Open dest DB: " + where,
                                   "Convert ID tables", "Convert Access Log", "Convert main DB"));
}

TEST_F(UtilityConvertTest, AnOldLegacyDirectoryGetsTheCurrentMainFileAndLog) {
    LegacyFiles old = Source();
    old.main = OldMain();
    old.log = Log1(100, 0x00010001, 0x80000003, "http://c.com/");
    WriteLegacy(database_, old);

    const UtilityRun run = RunUtility({"/convert", database_.Path()});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error << ReadFile(LogPath());
    LegacyFiles expected = old;
    expected.main = OldMainConverted();
    // A format-1 access has no volume, duration or type of its own.
    expected.log = kLogTag + Log2(0, 0, 100, 0x00010001, 0x80000003, 4, 80, "http://c.com/");
    EXPECT_EQ(StoredFiles(database_), StoredFiles(expected));
    const std::string where = database_.Path() + "/VTLDBASE";
    EXPECT_THAT(Log(), ElementsAre("/convert " + database_.Path(), "Open source DB: " + where,
                                   "Open dest DB: " + where, "Convert Access Log",
                                   "Convert main DB"));
}

TEST_F(UtilityConvertTest, AFailureOnTheFirstIdentityEntryKeepsTheMainFileAndExitsWithOne) {
    WriteLegacy(database_, Source());
    // The sites' file counts two entries but holds none: the first read fails.
    database_.WriteFile("VTLDBASE.VRS", Scramble(IdHeader(kVrsTag, 44, 3)));
    const std::vector<std::string> before = StoredFiles(database_);

    const UtilityRun run = RunUtility({"/silent", "/convert", database_.Path(), "/v", "0x40003"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, "Database Conversion Failed\n");
    EXPECT_EQ(StoredFiles(database_), before);
    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, Contains("Convert ID tables"));
    EXPECT_THAT(log, Not(Contains("Convert Access Log")));
    EXPECT_EQ(log.back(), "Database Conversion Failed");
    // The database file made for the conversion is gone again, and no temporary main file is
    // left: the directory is the legacy database it was.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(database_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, UnorderedElementsAre("VTLDBASE.VR", "VTLDBASE.VRU", "VTLDBASE.VRC",
                                            "VTLDBASE.VRS", "VTLDBASE.VRX"));
}

TEST_F(UtilityConvertTest, AConversionWithNothingToConvertFailsWithOne) {
    // No database in the directory.
    UtilityRun run = RunUtility({"/convert", database_.Path()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.standard_error, "Database Conversion Failed\n");
    EXPECT_THAT(Log(), ElementsAre("/convert " + database_.Path(),
                                   "Failed to detect source version for " + database_.Path(),
                                   "Failed to allocate source DB"));

    // No path and no version in the registry.
    machine_root_.WriteProgramFile("VTLDBASE.VR", OldMain());
    run = RunUtility({"/convert"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(Log(), ElementsAre("/convert", "Failed to detect source version for ",
                                   "Failed to allocate source DB"));
    EXPECT_EQ(ReadFile(ProgramDir() + "/VTLDBASE.VR"), OldMain());

    // An unknown destination major.
    WriteLegacy(database_, Source());
    run = RunUtility({"/convert", database_.Path(), "/v", "4"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string where = database_.Path() + "/VTLDBASE";
    EXPECT_THAT(Log(), ElementsAre("/convert " + database_.Path() + " /v 4",
                                   "Open source DB: " + where, "Bad or unknown dest version",
                                   "Failed to allocate dest DB"));
    EXPECT_EQ(StoredFiles(database_), StoredFiles(Source()));
}

}  // namespace
}  // namespace dbutil_test
