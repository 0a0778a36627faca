// Merging one legacy database into another: identities matched and renumbered, records rewritten
// and put in time order, the merge mark, the results and the progress callback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "dblib/database_v2.h"
#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/main_database.h"
#include "dblib/make_database.h"
#include "dblib/merge_database.h"
#include "platform/profile/profile.h"
#include "tests/dblib/merge_example.h"

namespace dblib_test {
namespace {

using dblib::MergeDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MergeDatabaseTest : public DatabaseTest {
protected:
    std::string SourceIni() const { return test_support::ReadFile(source_.Join("VTLDBASE.INI")); }
    std::string Mark() const {
        return platform::profile::Profile(source_.Join("VTLDBASE.INI"))
            .GetString("Last Merge", destination_.Path() + "/VTLDBASE");
    }
    int Merge(bool empty_source = false, dblib::MergeProgress progress = nullptr,
              void* context = nullptr) {
        return MergeDatabase(destination_.Path(), source_.Path(), empty_source, 0, 0, progress,
                             context);
    }

    test_support::TempDir source_{"vtl-merge-src"};
    test_support::TempDir destination_{"vtl-merge-dst"};
};

TEST_F(MergeDatabaseTest, MatchesIdentitiesRewritesRecordsAndKeepsTimeOrder) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    ASSERT_EQ(Merge(), dblib::kMergeDone) << Log();
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));
    // The last main record lies on a multiple of 900 seconds: the mark moves 900 past it.
    EXPECT_EQ(Mark(), "1800");
    EXPECT_FALSE(std::filesystem::exists(destination_.Join("VTLDBASE.LCK")));
    EXPECT_EQ(dblib::RewriteMergedEndpoint(0x00010002), 0x00010002u);

    // Again: nothing older than the mark is added; identities are all found.
    ASSERT_EQ(Merge(), dblib::kMergeDone) << Log();
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));
    EXPECT_EQ(Mark(), "1800");
}

TEST_F(MergeDatabaseTest, ANewerSourceRecordIsAddedOnTheNextMergeAndTheMarkOnlyGrows) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    ASSERT_EQ(Merge(), dblib::kMergeDone);
    LegacyFiles source = Source();
    source.main += Record52(Rec{0x00010002, 0x80000001, 8, 8, 1800, 0, 3, 0x800});
    source.log += Log2(70, 7, 1799, 0x00010001, 0x80000001, 1, 1, "old");  // below the mark
    source.log += Log2(80, 8, 1800, 0x00010001, 0x80000001, 1, 1, "new");
    WriteLegacy(source_, source);
    ASSERT_EQ(Merge(), dblib::kMergeDone);
    LegacyFiles expected = Merged();
    expected.main += Record52(Rec{0x00020001, 0x80000002, 8, 8, 1800, 0, 3, 0x800});
    expected.log += Log2(80, 8, 1800, 0x00020002, 0x80000002, 1, 1, "new");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
    EXPECT_EQ(Mark(), "2700");

    // A mark set further on by hand is kept.
    platform::profile::Profile(source_.Join("VTLDBASE.INI"))
        .WriteString("Last Merge", destination_.Path() + "/VTLDBASE", "-1");
    ASSERT_EQ(Merge(), dblib::kMergeDone);
    EXPECT_EQ(Mark(), "-1");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
}

TEST(NextMergeMark, IsTheNextMultipleOf900AboveTheLastTimeAndNeverFalls) {
    struct Case {
        uint32_t last, old, mark;
    };
    for (const Case& c : {Case{0, 0, 900}, Case{1, 0, 900}, Case{899, 0, 900}, Case{900, 0, 1800},
                          Case{1799, 0, 1800}, Case{400, 5000, 5000}}) {
        EXPECT_EQ(dblib::NextMergeMark(c.last, c.old), c.mark) << c.last;
    }
}

TEST_F(MergeDatabaseTest, IntoAnEmptyDirectoryTheSourceIsCopiedWithItsFirstRecord) {
    WriteLegacy(source_, Source());
    ASSERT_EQ(Merge(), dblib::kMergeDone) << Log();
    // The same numbers: every identity is new and keeps its place.
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Source()));
}

TEST_F(MergeDatabaseTest, AMissingSourceGivesOneAndTheLogLine) {
    WriteLegacy(destination_, Destination());
    const std::string missing = source_.Join("nothing");
    EXPECT_EQ(MergeDatabase(destination_.Path(), missing, false, 0, 0, nullptr, nullptr),
              dblib::kMergeSourceNotFound);
    EXPECT_THAT(Log(), HasSubstr(":File not found: " + missing + "\n"));
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Destination()));
}

TEST_F(MergeDatabaseTest, ADestinationVersionWithASubVersionMakesNoDestination) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    destination_.WriteFile("VTLDBASE.INI", "[VTLDBASE]\nVersion=262147\n");
    std::vector<uint32_t> made;
    const dblib::DatabaseMaker maker = [&](uint32_t version, bool read_only) {
        made.push_back(version);
        return dblib::MakeDatabase(version, read_only);
    };
    EXPECT_EQ(MergeDatabase(destination_.Path(), source_.Path(), false, 0, 0, nullptr, nullptr,
                            maker),
              dblib::kMergeFailed);
    EXPECT_THAT(made, ElementsAre(2u));
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Destination()));
    // The lock was taken, so the mark is written (no main record was read).
    EXPECT_EQ(Mark(), "0");
}

TEST_F(MergeDatabaseTest, TheDestinationKeepsTheRecordSizeOfItsOwnHeader) {
    LegacyFiles source = Source();
    source.main = Main({Rec{0x00010002, 0x80000001, 5, 5, 100, 0, 3, 0x500}}, "00");
    source.log = Log1(100, 0x00010001, 0x80000003, "http://c.com/");
    WriteLegacy(source_, source);
    WriteLegacy(destination_, Destination());
    ASSERT_EQ(Merge(), dblib::kMergeDone) << Log();
    LegacyFiles expected = Merged();
    expected.main = Main({Rec{0x00020001, 0x80000002, 5, 5, 100, 0, 3, 0},
                          Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
                          Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200}});
    // Zero counters: the 24-byte record read into a 52-byte one.
    expected.main.replace(52 + 24, 28, std::string(28, '\0'));
    expected.log = kLogTag + Log2(0, 0, 100, 0x00020002, 0x80000003, 4, 80, "http://c.com/") +
                   Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/") +
                   Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
}

// A store that does not exist, as a Jet destination without its VTLDBASE.MDB.
class MissingStore : public dblib::VTLMainDatabase {
public:
    using VTLMainDatabase::VTLMainDatabase;
    bool Exists() override { return false; }
};

TEST_F(MergeDatabaseTest, ALegacySourceIntoADestinationWithoutItsStoreCopiesNothingAndFails) {
    WriteLegacy(source_, Source());
    destination_.WriteFile("VTLDBASE.INI", "[VTLDBASE]\nVersion=3\n");
    const dblib::DatabaseMaker maker =
        [](uint32_t version, bool read_only) -> std::unique_ptr<dblib::VTLDatabase> {
        if (dblib::MajorVersion(version) == dblib::kJetDatabase) {
            return std::make_unique<MissingStore>(version, read_only);
        }
        return dblib::MakeDatabase(version, read_only);
    };
    EXPECT_EQ(MergeDatabase(destination_.Path(), source_.Path(), false, 0, 0, nullptr, nullptr,
                            maker),
              dblib::kMergeFailed);
    EXPECT_THAT(Log(), HasSubstr(":Error copying to " + destination_.Path() + "/VTLDBASE\n"));
    // Nothing of the source reached the destination.
    EXPECT_FALSE(std::filesystem::exists(destination_.Join("VTLDBASE.VRX")));
    EXPECT_FALSE(std::filesystem::exists(destination_.Join("VTLDBASE.VRS")));
    if (std::filesystem::exists(destination_.Join("VTLDBASE.VR"))) {
        EXPECT_EQ(std::filesystem::file_size(destination_.Join("VTLDBASE.VR")), 0u);
    }
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));
}

struct ProgressCall {
    std::string text;  // "-" for none
    uint32_t position, range;
};

struct ProgressLog {
    std::vector<ProgressCall> calls;
    size_t stop_after = SIZE_MAX;
};

bool RecordProgress(const char* text, uint32_t position, uint32_t range, void* context) {
    auto* log = static_cast<ProgressLog*>(context);
    log->calls.push_back({text != nullptr ? text : "-", position, range});
    return log->calls.size() < log->stop_after;
}

TEST_F(MergeDatabaseTest, TheCallbackGetsEachStepAndEachEntryOrRecord) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    ProgressLog log;
    ASSERT_EQ(Merge(false, RecordProgress, &log), dblib::kMergeDone);
    std::vector<std::string> texts;
    for (const ProgressCall& call : log.calls) {
        texts.push_back(call.text + ":" + std::to_string(call.position));
    }
    const uint32_t log_size = static_cast<uint32_t>(Source().log.size());
    const size_t first_log_record = Log2(50, 5, 100, 0, 0, 1, 1, "http://c.com/").size();
    EXPECT_THAT(texts, ElementsAre("VTLDBASE.VRU:0", "-:1", "-:2",                  //
                                   "VTLDBASE.VRC:0", "-:1", "-:2", "-:3",           //
                                   "VTLDBASE.VRS:0", "-:1", "-:2", "-:3",           //
                                   "VTLDBASE.VRX:0", "-:" + std::to_string(first_log_record),
                                   "-:" + std::to_string(log_size - 16),            //
                                   "VTLDBASE.VR:0", "-:1", "-:2", "-:3"));
    EXPECT_EQ(log.calls[4].range, 3u);  // the machines' highest id
    EXPECT_EQ(log.calls[11].range, log_size);
    EXPECT_EQ(log.calls.back().range, 4u);  // main records, the header counted
}

TEST_F(MergeDatabaseTest, ACallbackThatStopsEndsTheMergeWithZeroAndTheMarkWritten) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    ProgressLog log;
    log.stop_after = 16;  // the call after the first main record
    ASSERT_EQ(Merge(false, RecordProgress, &log), dblib::kMergeDone);
    EXPECT_EQ(log.calls.size(), 16u);
    EXPECT_EQ(Mark(), "900");
    // What was merged before the stop is kept; the destination's own records all stay.
    LegacyFiles expected = Merged();
    expected.main = Main({Rec{0x00020001, 0x80000002, 5, 5, 100, 0, 3, 0x500},
                          Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
                          Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200}});
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
}

TEST_F(MergeDatabaseTest, AnEmptiedSourceKeepsItsMachinesAndUsers) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    ASSERT_EQ(Merge(true), dblib::kMergeDone) << Log();
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));
    LegacyFiles emptied = Source();
    emptied.main = Main({});
    emptied.sites.clear();
    emptied.log = kLogTag;
    EXPECT_EQ(StoredFiles(source_), StoredFiles(emptied));
}

TEST_F(MergeDatabaseTest, SubjectsOfTheSourceReachADestinationThatHadNone) {
    LegacyFiles source = Source();
    source.log = kLogTag + Log2(50, 5, 100, 0x00010001, 0x80000003, 2, 25, "from:a", "Hi");
    WriteLegacy(source_, source);
    WriteLegacy(destination_, Destination());
    ASSERT_EQ(Merge(), dblib::kMergeDone) << Log();
    LegacyFiles expected = Merged();
    // Once a Subject is stored, every record carries one, empty or not.
    expected.log = kLogTag + Log2(50, 5, 100, 0x00020002, 0x80000003, 2, 25, "from:a", "Hi") +
                   Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/", "") +
                   Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/", "");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
}

TEST_F(MergeDatabaseTest, AnExceptionFailsTheMergeAndIsLogged) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    const dblib::DatabaseMaker maker =
        [](uint32_t, bool) -> std::unique_ptr<dblib::VTLDatabase> {
        throw std::runtime_error("no memory for the object");
    };
    EXPECT_EQ(MergeDatabase(destination_.Path(), source_.Path(), false, 0, 0, nullptr, nullptr,
                            maker),
              dblib::kMergeFailed);
    EXPECT_THAT(Log(), HasSubstr(":Merge failed: no memory for the object\n"));
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Destination()));
    EXPECT_FALSE(std::filesystem::exists(destination_.Join("VTLDBASE.LCK")));
}

TEST(ResolveDatabasePath, DirectoriesAndFilePaths) {
    test_support::TempDir dir("vtl-merge-path");
    struct Case {
        std::string path, directory, base;
    };
    for (const Case& c : {Case{dir.Path(), dir.Path() + "/", "VTLDBASE"},
                          Case{dir.Path() + "/", dir.Path() + "/", "VTLDBASE"},
                          Case{dir.Path() + "/BACKUP.VR", dir.Path() + "/", "BACKUP"},
                          Case{dir.Path() + "/sub/../X.Y.Z", dir.Path() + "/", "X"}}) {
        const dblib::DatabasePath resolved = dblib::ResolveDatabasePath(c.path);
        EXPECT_EQ(resolved.directory, c.directory) << c.path;
        EXPECT_EQ(resolved.base_name, c.base) << c.path;
    }
    const test_support::ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(dblib::ResolveDatabasePath("OTHER.VR").directory,
              std::filesystem::current_path().string() + "/");
}

}  // namespace
}  // namespace dblib_test
