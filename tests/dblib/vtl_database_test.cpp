// The main statistics file through the database interface: opening, format conversion, the
// rewrite into a temporary file and its replacement of the main file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "dblib/database_version.h"
#include "dblib/main_database.h"
#include "include/password/password_digest.h"
#include "include/records/stats_header.h"
#include "platform/fs/error.h"
#include "tests/dblib/main_file_fixture.h"

namespace dblib_test {
namespace {

using dblib::MainRecord;
using dblib::MakeVersionWord;
using dblib::VTLMainDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr uint32_t kCurrent = MakeVersionWord(0, 4);
constexpr uint32_t kOlder = MakeVersionWord(0, 0);

const Rec kA{0x00010002, 0x80000005, 100, -3, 1000, 0, 7, 0x100};
const Rec kB{0x00010003, 0x80000006, 200, 300, 2000, 0, 8, 0x200};
const Rec kEvent{0, 0x00020004, 0, 0, 3000, 1, 5, 0};

class MainDatabaseTest : public DatabaseTest {};

TEST_F(MainDatabaseTest, OlderFormatFileConvertsRecordByRecordIntoTheCurrentFormat) {
    WriteMain(Header("00", 24) + Record24(kA) + Record24(kB));
    {
        VTLMainDatabase source(kOlder, true);
        ASSERT_TRUE(source.Open(Dir(), "VTLDBASE"));
        EXPECT_EQ(source.GetMainRecordCount(), 3u);
        VTLMainDatabase target(kCurrent, false);
        ASSERT_TRUE(target.Open(Dir(), "VTLDBASE"));
        EXPECT_EQ(target.FileSubVersion(), 0u);
        ASSERT_TRUE(target.ClearMainFile());
        MainRecord record{};
        ASSERT_TRUE(source.ReadMainRecord(&record));  // the source's header
        while (source.ReadMainRecord(&record)) ASSERT_TRUE(target.WriteMainRecord(record));
    }
    Rec a = kA, b = kB;
    a.counter_base = b.counter_base = 0;
    const std::string zero_counters(28, '\0');
    EXPECT_EQ(ReadMain(), Header("04", 52) + Record24(a) + zero_counters + Record24(b) +
                              zero_counters);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
}

TEST_F(MainDatabaseTest, CurrentFormatFileConvertsIntoTheOlderFormat) {
    WriteMain(Header("04", 52) + Record52(kA) + Record52(kEvent));
    {
        VTLMainDatabase source(kCurrent, true);
        ASSERT_TRUE(source.Open(Dir(), "VTLDBASE"));
        VTLMainDatabase target(kOlder, false);
        ASSERT_TRUE(target.Open(Dir(), "VTLDBASE"));
        ASSERT_TRUE(target.ClearMainFile());
        MainRecord record{};
        ASSERT_TRUE(source.ReadMainRecord(&record));
        while (source.ReadMainRecord(&record)) ASSERT_TRUE(target.WriteMainRecord(record));
    }
    EXPECT_EQ(ReadMain(), Header("00", 24) + Record24(kA) + Record24(kEvent));
}

TEST_F(MainDatabaseTest, EmptyMainFileTakesTheOwnFormatWithTheEmptyPasswordsDigest) {
    const auto digest = password::DigestBytes(password::PasswordDigest(nullptr));
    const std::string empty_digest(digest.begin(), digest.end());
    struct Case {
        uint32_t version;
        std::string expected;
    } cases[] = {{kCurrent, Header("04", 52, empty_digest)},
                 {kOlder, Header("00", 24, empty_digest)}};
    for (const Case& c : cases) {
        WriteMain("");
        {
            VTLMainDatabase db(c.version, false);
            ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
            EXPECT_EQ(db.FileSubVersion(), dblib::SubVersion(c.version));
            EXPECT_EQ(db.GetMainRecordCount(), 0u);
            ASSERT_TRUE(db.ClearMainFile());
        }
        EXPECT_EQ(ReadMain(), c.expected);
    }
}

TEST_F(MainDatabaseTest, HeaderWithoutTheMagicTextIsRefusedAndNothingChanges) {
    const std::string bad[] = {"XTLRDBMF ver-04" + std::string(37, '\0'), "VTLRDBMF ver",
                               "V", "VTLRDBMF_ver-04" + std::string(9, '\0')};
    for (const std::string& bytes : bad) {
        WriteMain(bytes);
        {
            VTLMainDatabase db(kCurrent, false);
            EXPECT_FALSE(db.Open(Dir(), "VTLDBASE"));
            EXPECT_TRUE(db.IsReadOnly());
            EXPECT_FALSE(db.ClearMainFile());
        }
        EXPECT_EQ(ReadMain(), bytes);
        EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
    }
    EXPECT_THAT(Log(), HasSubstr(":Bad database file\n"));
}

TEST_F(MainDatabaseTest, WritableObjectLeftUnusedKeepsTheFileByteForByteWithOrWithoutSeparator) {
    const std::string contents = Header("04", 52) + Record52(kA) + Record52(kEvent) + Record52(kB);
    for (const std::string& dir : {Dir(), dir_.Path()}) {
        WriteMain(contents);
        {
            VTLMainDatabase db(kCurrent, false);
            ASSERT_TRUE(db.Open(dir, "VTLDBASE"));
            EXPECT_EQ(db.Directory(), Dir());
            EXPECT_EQ(db.GetMainFileName(), "VTLDBASE.VR");
            EXPECT_EQ(std::filesystem::path(db.TempFileName()).parent_path(),
                      std::filesystem::path(dir_.Path()));
            EXPECT_EQ(db.GetMainRecordCount(), 4u);
        }
        EXPECT_EQ(ReadMain(), contents);
        EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
    }
}

TEST_F(MainDatabaseTest, MainFileNameIsFoundInAnyLetterCase) {
    const std::string contents = Header("04", 52) + Record52(kA);
    dir_.WriteFile("vtldbase.vr", contents);
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        EXPECT_EQ(db.GetMainRecordCount(), 2u);
    }
    EXPECT_THAT(DirEntries(), ElementsAre("vtldbase.vr"));
    EXPECT_EQ(test_support::ReadFile(dir_.Join("vtldbase.vr")), contents);
}

TEST_F(MainDatabaseTest, ReadOnlyOpenWithoutMainFileSucceedsWithNothingToRead) {
    VTLMainDatabase db(kCurrent, true);
    ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
    MainRecord record{};
    EXPECT_FALSE(db.ReadMainRecord(&record));
    EXPECT_EQ(db.GetMainRecordCount(), 0u);
    EXPECT_FALSE(db.ClearMainFile());
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(MainDatabaseTest, WritableOpenCreatesAMissingMainFile) {
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        EXPECT_EQ(db.FileSubVersion(), 4u);
    }
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
    EXPECT_EQ(ReadMain(), "");
}

TEST_F(MainDatabaseTest, OlderFormatRecordsReadBackWithZeroCounters) {
    WriteMain(Header("00", 24) + Record24(kA));
    VTLMainDatabase db(kCurrent, true);
    ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
    EXPECT_EQ(db.GetMainRecordCount(), 2u);
    MainRecord record;
    record.fill(0xEE);
    ASSERT_TRUE(db.ReadMainRecord(&record));
    EXPECT_EQ(record, MakeRecord<MainRecord>(Header("00", 24)));
    record.fill(0xEE);
    ASSERT_TRUE(db.ReadMainRecord(&record));
    EXPECT_EQ(record, MakeRecord<MainRecord>(Record24(kA)));
    EXPECT_FALSE(db.ReadMainRecord(&record));
}

TEST_F(MainDatabaseTest, ClearMainFileDropsEveryOldRecordAndKeepsTheHeader) {
    WriteMain(Header("04", 52) + Record52(kA) + Record52(kB));
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        MainRecord record{};
        ASSERT_TRUE(db.ReadMainRecord(&record));  // a reader may have moved on already
        ASSERT_TRUE(db.ClearMainFile());
        ASSERT_TRUE(db.WriteMainRecord(MakeRecord<MainRecord>(Record52(kEvent))));
    }
    EXPECT_EQ(ReadMain(), Header("04", 52) + Record52(kEvent));
}

TEST_F(MainDatabaseTest, DiscardChangesKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string contents = Header("04", 52) + Record52(kA);
    WriteMain(contents);
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        ASSERT_TRUE(db.ClearMainFile());
        db.SetDiscardChanges(true);
    }
    EXPECT_EQ(ReadMain(), contents);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
}

TEST_F(MainDatabaseTest, FailedReplaceKeepsTheNewDataInTheTemporaryFileAndLogsItsName) {
    const std::string contents = Header("04", 52) + Record52(kA);
    WriteMain(contents);
    std::string temp;
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        temp = db.TempFileName();
        ASSERT_TRUE(db.ClearMainFile());
        ASSERT_TRUE(db.WriteMainRecord(MakeRecord<MainRecord>(Record52(kB))));
        std::filesystem::remove(MainPath());
        dir_.WriteFile("VTLDBASE.VR/inside", "x");
    }
    EXPECT_EQ(test_support::ReadFile(temp), Header("04", 52) + Record52(kB));
    EXPECT_THAT(Log(), HasSubstr(":dbver line 63 "));
    EXPECT_THAT(Log(), HasSubstr(":Failed to write new database, results stored in " + temp +
                                 "\n"));
}

TEST_F(MainDatabaseTest, WriteMainRecordWithoutOutputFails) {
    WriteMain(Header("04", 52));
    VTLMainDatabase db(kCurrent, true);
    ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
    EXPECT_FALSE(db.WriteMainRecord(MakeRecord<MainRecord>(Record52(kA))));
    EXPECT_THAT(Log(), HasSubstr(":dbver line 209 "));
    EXPECT_THAT(Log(), HasSubstr(":Error writing to VTLDBASE.VR\n"));
}

TEST_F(MainDatabaseTest, CopyToReplacesAnExistingTargetAndLogsWhenItCannot) {
    const std::string contents = Header("04", 52) + Record52(kA);
    WriteMain(contents);
    test_support::TempDir target("vtl-db-target");
    target.WriteFile("BACKUP.VR", "old and longer than the copy " + std::string(200, 'x'));
    VTLMainDatabase db(kCurrent, true);
    ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
    ASSERT_TRUE(db.CopyTo(target.Path() + "/", "BACKUP"));
    EXPECT_EQ(test_support::ReadFile(target.Join("BACKUP.VR")), contents);

    const std::string missing = target.Path() + "/missing/";
    EXPECT_FALSE(db.CopyTo(missing, "BACKUP"));
    EXPECT_THAT(Log(), HasSubstr(":dbver line 317 "));
    EXPECT_THAT(Log(), HasSubstr(":Copying file to " + missing + "BACKUP.VR\n"));
}

TEST_F(MainDatabaseTest, MainDatabaseHasNoIdentityTablesOrAccessLog) {
    VTLMainDatabase db(kCurrent, true);
    ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
    uint8_t entry[62] = {};
    EXPECT_FALSE(db.ReadIDEntry(1, 1, entry));
    EXPECT_EQ(db.AddIDEntry(0, entry), 0u);
    EXPECT_EQ(db.GetIDTableName(2), "ERROR");
    EXPECT_EQ(db.GetAccessLogName(), "ERROR");
    records::AccessLogRecord record{};
    EXPECT_FALSE(db.ReadAccessLog(&record));
    EXPECT_TRUE(db.Exists());
    EXPECT_FALSE(db.HasSubject());
    EXPECT_TRUE(db.EnableSubject());
    EXPECT_TRUE(db.HasSubject());
}

}  // namespace
}  // namespace dblib_test
