// The legacy (major 2) database: its identity files and access log, byte for byte as their
// layouts give them, scrambled with the default record-file key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "dblib/access_log_file.h"
#include "dblib/database_v2.h"
#include "dblib/database_version.h"
#include "dblib/make_database.h"
#include "tests/dblib/legacy_fixture.h"

namespace dblib_test {
namespace {

using dblib::MakeVersionWord;
using dblib::VTLDatabaseV2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr uint32_t kV2Current = MakeVersionWord(2, 4);
constexpr uint32_t kV2Old = MakeVersionWord(2, 0);

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class LegacyDatabaseTest : public DatabaseTest {
protected:
    std::string Read(const std::string& name) const {
        return test_support::ReadFile(dir_.Join(name));
    }
    void Write(const std::string& name, const std::string& bytes) const {
        dir_.WriteFile(name, bytes);
    }
    // A database of identity files with only their headers, the main file's header of
    // `two_digits` and the log `log_plain` (scrambled here).
    void WriteDatabase(std::string_view two_digits, const std::string& log_plain) const {
        WriteMain(Header(two_digits, two_digits == "04" ? 52 : 24));
        Write("VTLDBASE.VRS", Scramble(IdHeader(kVrsTag, 44, 1)));
        Write("VTLDBASE.VRC", Scramble(IdHeader(kVrcTag, 62, 1)));
        Write("VTLDBASE.VRU", Scramble(IdHeader(kVruTag, 20, 1)));
        Write("VTLDBASE.VRX", Scramble(log_plain));
    }
};

TEST_F(LegacyDatabaseTest, NewDirectoryGetsTaggedIdentityHeadersAndALogHoldingItsTag) {
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        EXPECT_EQ(Read("VTLDBASE.VRS"), Scramble(IdHeader(kVrsTag, 44, 0)));
        EXPECT_EQ(Read("VTLDBASE.VRC"), Scramble(IdHeader(kVrcTag, 62, 0)));
        EXPECT_EQ(Read("VTLDBASE.VRU"), Scramble(IdHeader(kVruTag, 20, 0)));
        EXPECT_EQ(db.GetIDTableName(0), "VTLDBASE.VRS");
        EXPECT_EQ(db.GetIDTableName(2), "VTLDBASE.VRU");
        EXPECT_EQ(db.GetAccessLogName(), "VTLDBASE.VRX");

        const std::string user = UserEntry("ALICE");
        EXPECT_EQ(db.AddIDEntry(2, Bytes(user)), 1u);
        EXPECT_EQ(db.GetIDTableCount(2), 1u);
        EXPECT_EQ(Read("VTLDBASE.VRU"), Scramble(IdHeader(kVruTag, 20, 2) + user));
    }
    EXPECT_EQ(Read("VTLDBASE.VRX"), Scramble(kLogTag));
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR", "VTLDBASE.VRC", "VTLDBASE.VRS",
                                          "VTLDBASE.VRU", "VTLDBASE.VRX"));
}

TEST_F(LegacyDatabaseTest, WritingBeyondTheHighestIdRaisesTheCountAndLeavesAGapOfKeyBytes) {
    const std::string m1 = MachineEntry("PC1", 0x0A000001, "\1\2\3\4\5\6", 0, 1, 0);
    const std::string m2 = MachineEntry("PC2", 0x0A000002, "", 0, 0, 0);
    const std::string m5 = MachineEntry("PC5", 0x0A000005, "", 7, 0, 2);
    WriteDatabase("04", kLogTag);
    Write("VTLDBASE.VRC", Scramble(IdFile(kVrcTag, 62, {m1, m2})));
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        EXPECT_EQ(db.GetIDTableCount(1), 2u);
        ASSERT_TRUE(db.WriteIDEntry(1, 5, Bytes(m5)));
        EXPECT_EQ(db.GetIDTableCount(1), 5u);

        // Never written: the zero bytes on disk read back as the key's bytes, a record.
        for (uint32_t id : {3u, 4u}) {
            std::array<uint8_t, 256> buffer{};
            ASSERT_TRUE(db.ReadIDEntry(1, id, buffer)) << id;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 62),
                      Scramble(std::string(62, '\0'), id * 62))
                << id;
        }
        std::array<uint8_t, 256> buffer{};
        ASSERT_TRUE(db.ReadIDEntry(1, 5, buffer));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 62), m5);
        EXPECT_FALSE(db.ReadIDEntry(1, 6, buffer));
    }
    EXPECT_EQ(Read("VTLDBASE.VRC"), Scramble(IdHeader(kVrcTag, 62, 6) + m1 + m2) +
                                        std::string(124, '\0') + Scramble(m5, 5 * 62));
}

TEST_F(LegacyDatabaseTest, ClearingAnIdentityFileLeavesAFileThatEndsAfterItsHeader) {
    WriteDatabase("04", kLogTag);
    Write("VTLDBASE.VRS", Scramble(IdFile(kVrsTag, 44, {RemoteEntry("a.com", 1),
                                                        RemoteEntry("b.com", 2)})));
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        ASSERT_TRUE(db.ClearIDTable(0));
        EXPECT_EQ(db.GetIDTableCount(0), 0u);
        EXPECT_EQ(Read("VTLDBASE.VRS"), Scramble(IdHeader(kVrsTag, 44, 1)));
        EXPECT_EQ(db.AddIDEntry(0, Bytes(RemoteEntry("c.com", 3))), 1u);
    }
    EXPECT_EQ(Read("VTLDBASE.VRS"), Scramble(IdHeader(kVrsTag, 44, 2) + RemoteEntry("c.com", 3)));
}

TEST_F(LegacyDatabaseTest, AFileCountedShorterThanItIsEndsAtItsCountWhenWritten) {
    WriteDatabase("04", kLogTag);
    const std::string u1 = UserEntry("BOB");
    // The count says one entry; a stale second record lies beyond it.
    Write("VTLDBASE.VRU", Scramble(IdHeader(kVruTag, 20, 2) + u1 + UserEntry("STALE")));
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        std::array<uint8_t, 256> buffer{};
        EXPECT_FALSE(db.ReadIDEntry(2, 2, buffer));
    }
    EXPECT_EQ(Read("VTLDBASE.VRU"), Scramble(IdHeader(kVruTag, 20, 2) + u1));
}

TEST_F(LegacyDatabaseTest, ACountLargerThanTheFileNeverStretchesIt) {
    WriteDatabase("04", kLogTag);
    const std::string sites = Scramble(IdHeader(kVrsTag, 44, 100000) + RemoteEntry("a.com", 1));
    Write("VTLDBASE.VRS", sites);
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        EXPECT_EQ(db.GetIDTableCount(0), 99999u);
        std::array<uint8_t, 256> buffer{};
        EXPECT_TRUE(db.ReadIDEntry(0, 1, buffer));
        EXPECT_FALSE(db.ReadIDEntry(0, 2, buffer));
    }
    EXPECT_EQ(Read("VTLDBASE.VRS"), sites);
}

TEST_F(LegacyDatabaseTest, AFormat1LogReadsAsType4Subtype80AndIsWrittenInFormat2) {
    WriteDatabase("00", Log1(100, 0x00010002, 0x80000003, "http://a/") +
                            Log1(200, 0x00020001, 0x80000004, ""));
    test_support::TempDir out_dir("vtl-db-out");
    {
        VTLDatabaseV2 source(kV2Old, true);
        ASSERT_TRUE(source.Open(dir_.Path(), "VTLDBASE"));
        VTLDatabaseV2 destination(kV2Current, false);
        ASSERT_TRUE(destination.Open(out_dir.Path(), "VTLDBASE"));
        records::AccessLogRecord record{};
        int count = 0;
        while (source.ReadAccessLog(&record)) {
            EXPECT_EQ(record.type, 4);
            EXPECT_EQ(record.subtype, 80);
            EXPECT_EQ(record.volume, 0);
            EXPECT_EQ(record.duration, 0);
            EXPECT_STREQ(record.subject, "");
            EXPECT_TRUE(destination.WriteAccessLog(record));
            ++count;
        }
        EXPECT_EQ(count, 2);
        EXPECT_FALSE(source.HasSubject());
        EXPECT_EQ(source.GetProgressPos(), source.GetProgressRange());
    }
    EXPECT_EQ(test_support::ReadFile(out_dir.Join("VTLDBASE.VRX")),
              Scramble(kLogTag + Log2(0, 0, 100, 0x00010002, 0x80000003, 4, 80, "http://a/") +
                       Log2(0, 0, 200, 0x00020001, 0x80000004, 4, 80, "")));
}

TEST_F(LegacyDatabaseTest, ASubjectSurvivesAnOutputWithTheSubjectFlagAndIsDroppedWithout) {
    const std::string with = Log2(5, 6, 300, 1, 0x80000001, 2, 25, "from:a to:b", "Hello");
    WriteDatabase("04", kLogTag + with);
    records::AccessLogRecord record{};
    {
        VTLDatabaseV2 source(kV2Current, true);
        ASSERT_TRUE(source.Open(dir_.Path(), "VTLDBASE"));
        ASSERT_TRUE(source.ReadAccessLog(&record));
        EXPECT_STREQ(record.url, "from:a to:b");
        EXPECT_STREQ(record.subject, "Hello");
        EXPECT_TRUE(source.HasSubject());
    }
    for (bool enable : {true, false}) {
        test_support::TempDir out_dir("vtl-db-out");
        {
            VTLDatabaseV2 destination(kV2Current, false);
            ASSERT_TRUE(destination.Open(out_dir.Path(), "VTLDBASE"));
            if (enable) destination.EnableSubject();
            ASSERT_TRUE(destination.WriteAccessLog(record));
        }
        EXPECT_EQ(test_support::ReadFile(out_dir.Join("VTLDBASE.VRX")),
                  Scramble(kLogTag + (enable ? with : Log2(5, 6, 300, 1, 0x80000001, 2, 25,
                                                            "from:a to:b"))))
            << enable;
    }
    // A writable object copies its own records with their Subjects.
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
    }
    EXPECT_EQ(Read("VTLDBASE.VRX"), Scramble(kLogTag + with));
}

TEST_F(LegacyDatabaseTest, AUrlAndSubjectTooLongForOneRecordKeepTheUrlFirst) {
    struct Case {
        size_t url, subject, kept_subject;
    };
    for (const Case& c : {Case{254, 10, 0}, Case{253, 10, 0}, Case{250, 10, 3}, Case{0, 254, 253},
                          Case{100, 100, 100}}) {
        test_support::TempDir out_dir("vtl-db-out");
        const std::string url(c.url, 'u');
        const std::string subject(c.subject, 's');
        {
            VTLDatabaseV2 db(kV2Current, false);
            ASSERT_TRUE(db.Open(out_dir.Path(), "VTLDBASE"));
            db.EnableSubject();
            ASSERT_TRUE(db.WriteAccessLog(MakeAccess(1, 1, 9, 1, 2, 3, 4, url, subject)));
        }
        // A 254-character URL leaves no room even for the Subject's NUL: no Subject is stored.
        const std::string expected =
            c.url == 254 ? Log2(1, 1, 9, 1, 2, 3, 4, url)
                         : Log2(1, 1, 9, 1, 2, 3, 4, url,
                                std::string(c.kept_subject, 's').c_str());
        EXPECT_EQ(test_support::ReadFile(out_dir.Join("VTLDBASE.VRX")),
                  Scramble(kLogTag + expected))
            << c.url << " " << c.subject;
    }
}

TEST_F(LegacyDatabaseTest, ClearingTheLogLeavesTheTagOrNothing) {
    for (const char* digits : {"04", "00"}) {
        const bool format2 = std::string_view(digits) == "04";
        WriteDatabase(digits, format2 ? kLogTag + Log2(1, 2, 3, 4, 5, 6, 7, "x")
                                      : Log1(3, 4, 5, "x"));
        {
            VTLDatabaseV2 db(MakeVersionWord(2, format2 ? 4 : 0), false);
            ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
            EXPECT_TRUE(db.ClearAccessLog());
        }
        EXPECT_EQ(Read("VTLDBASE.VRX"), format2 ? Scramble(kLogTag) : "") << digits;
    }
}

TEST_F(LegacyDatabaseTest, AnEmptyFormat2LogOpensReadOnlyWithNoRecords) {
    WriteDatabase("04", "");
    {
        VTLDatabaseV2 db(kV2Current, true);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        records::AccessLogRecord record{};
        EXPECT_FALSE(db.ReadAccessLog(&record));
    }
    EXPECT_EQ(Read("VTLDBASE.VRX"), "");
}

TEST_F(LegacyDatabaseTest, DamagedRecordsEndTheLogWithoutReadingPastThem) {
    const std::string good = Log2(1, 1, 10, 1, 2, 3, 4, "good");
    std::string no_nul = Log2(1, 1, 11, 1, 2, 3, 4, "tail");
    no_nul.pop_back();  // the URL's NUL
    std::string long_length = Log2(1, 1, 11, 1, 2, 3, 4, "x");
    long_length.replace(8, 4, Le32(200));  // more than the bytes there
    std::string short_length = Log2(1, 1, 11, 1, 2, 3, 4, "abc");
    short_length.replace(8, 4, Le32(30));  // less than the URL needs
    std::string f1_mismatch = Log1(11, 1, 2, "abc");
    f1_mismatch.replace(0, 4, Le32(19));
    struct Case {
        const char* digits;
        std::string log;
        std::string good;
    };
    const std::string good1 = Log1(10, 1, 2, "good");
    for (const Case& c : {Case{"04", kLogTag + good + no_nul, good},
                          Case{"04", kLogTag + good + long_length, good},
                          Case{"04", kLogTag + good + short_length, good},
                          Case{"04", kLogTag + good + std::string(40, 'u'), good},
                          Case{"00", good1 + f1_mismatch, good1},
                          Case{"00", good1 + Le32(19) + Le32(11) + Le32(1) + Le32(2) + "ab", good1}}) {
        WriteDatabase(c.digits, c.log);
        VTLDatabaseV2 db(MakeVersionWord(2, std::string_view(c.digits) == "04" ? 4 : 0), true);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        records::AccessLogRecord record{};
        ASSERT_TRUE(db.ReadAccessLog(&record));
        EXPECT_EQ(record.time, 10u);
        EXPECT_STREQ(record.url, "good");
        EXPECT_FALSE(db.ReadAccessLog(&record)) << c.log.size();
    }
}

TEST_F(LegacyDatabaseTest, AWrongTagRefusesTheLogAndLeavesEveryFileAsItWas) {
    const std::string main = Header("04", 52) + Record52(Rec{1, 2, 3, 4, 500, 0, 0, 0});
    WriteDatabase("04", "VTLDBLOG ver-01" + std::string(1, '\0'));
    WriteMain(main);
    {
        VTLDatabaseV2 db(kV2Current, false);
        EXPECT_FALSE(db.Open(dir_.Path(), "VTLDBASE"));
        EXPECT_TRUE(db.IsReadOnly());
    }
    EXPECT_THAT(Log(), HasSubstr(":Access Log version tag missing or corrupt\n"));
    EXPECT_THAT(Log(), HasSubstr(":dbver2 line 115 "));
    EXPECT_THAT(Log(), HasSubstr(":Error opening file " + Dir() + "VTLDBASE.VRX\n"));
    EXPECT_EQ(ReadMain(), main);
    EXPECT_EQ(Read("VTLDBASE.VRX"), Scramble("VTLDBLOG ver-01" + std::string(1, '\0')));
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR", "VTLDBASE.VRC", "VTLDBASE.VRS",
                                          "VTLDBASE.VRU", "VTLDBASE.VRX"));
}

TEST_F(LegacyDatabaseTest, DiscardingChangesKeepsTheOldLog) {
    const std::string log = kLogTag + Log2(1, 1, 10, 1, 2, 3, 4, "keep");
    WriteDatabase("04", log);
    {
        VTLDatabaseV2 db(kV2Current, false);
        ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
        db.ClearAccessLog();
        db.SetDiscardChanges(true);
    }
    EXPECT_EQ(Read("VTLDBASE.VRX"), Scramble(log));
    EXPECT_EQ(DirEntries().size(), 5u);
}

TEST_F(LegacyDatabaseTest, CopyToLogsAndCopiesNothing) {
    WriteDatabase("04", kLogTag);
    VTLDatabaseV2 db(kV2Current, true);
    ASSERT_TRUE(db.Open(dir_.Path(), "VTLDBASE"));
    test_support::TempDir other("vtl-db-other");
    EXPECT_FALSE(db.CopyTo(other.Path() + "/", "VTLDBASE"));
    EXPECT_THAT(Log(), HasSubstr(":Error copying to " + other.Path() + "/VTLDBASE\n"));
    EXPECT_TRUE(std::filesystem::is_empty(other.Path()));
}

TEST(LegacyFileNames, AreBuiltFromTheDirectory) {
    dblib::SetLegacyFileNames("C:\\VTL");
    EXPECT_EQ(dblib::LegacyFiles().remote_sites, "C:\\VTL\\VTLDBASE.VRS");
    EXPECT_EQ(dblib::LegacyFiles().ratings, "C:\\VTL\\VTLDBASE.RTU");
    EXPECT_EQ(dblib::LegacyFiles().access_log, "C:\\VTL\\VTLDBASE.VRX");
}

TEST(MakeDatabase, MajorTwoMakesALegacyDatabase) {
    const auto db = dblib::MakeDatabase(kV2Current, true);
    ASSERT_NE(db, nullptr);
    EXPECT_NE(dynamic_cast<VTLDatabaseV2*>(db.get()), nullptr);
    EXPECT_EQ(db->OwnSubVersion(), 4u);
}

}  // namespace
}  // namespace dblib_test
