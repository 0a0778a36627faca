// Merges with Jet databases: a legacy database into a Jet one, a Jet database into another and
// into a legacy one, the Subjects of a source reaching a destination that had no Subject column,
// an emptied Jet source, and the copy into a directory without a database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dblib/merge_database.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/merge_fixture.h"

namespace dblib_test {
namespace {

using dblib::MergeDatabase;
using dblib::VTLJetDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr uint32_t kA1 = 0x0A000001, kA2 = 0x0A000002, kA3 = 0x0A000003;
const std::string kM2 = "\x02\x02\x02\x02\x02\x02";
const std::string kM9 = "\x09\x09\x09\x09\x09\x09";

std::string Main(std::initializer_list<Rec> records) {
    std::string s = Header("04", 52);
    for (const Rec& r : records) s += Record52(r);
    return s;
}

struct JetFiles {
    std::string main;
    std::vector<std::string> users, machines, sites;
    std::vector<Access> log;
    bool subject = false;  // AccessLog has the Subject column

    bool operator==(const JetFiles&) const = default;
};

void PrintTo(const JetFiles& f, std::ostream* os) {
    *os << "main " << f.main.size() << " bytes, " << f.users.size() << " users, "
        << f.machines.size() << " machines, " << f.sites.size() << " sites, " << f.log.size()
        << " accesses" << (f.subject ? ", with Subject" : "");
}

void WriteJet(const test_support::TempDir& dir, const JetFiles& files) {
    MakeJetFile(dir.Path(), files.subject);
    dir.WriteFile("VTLDBASE.VR", files.main);
    VTLJetDatabase db(JetVersion(), false);
    ASSERT_TRUE(db.Open(dir.Path(), "VTLDBASE"));
    const std::pair<int, const std::vector<std::string>*> tables[] = {
        {dblib::kUserTable, &files.users},
        {dblib::kMachineTable, &files.machines},
        {dblib::kRemoteTable, &files.sites}};
    for (const auto& [table, entries] : tables) {
        for (size_t i = 0; i < entries->size(); ++i) {
            ASSERT_TRUE(db.WriteIDEntry(table, static_cast<uint32_t>(i + 1), Bytes((*entries)[i])));
        }
    }
    for (const Access& a : files.log) ASSERT_TRUE(db.WriteAccessLog(MakeAccess(a)));
}

JetFiles ReadJet(const test_support::TempDir& dir) {
    JetFiles files;
    VTLJetDatabase db(JetVersion(), true);
    EXPECT_TRUE(db.Open(dir.Path(), "VTLDBASE"));
    files.main = test_support::ReadFile(dir.Join("VTLDBASE.VR"));
    files.users = Entries(db, dblib::kUserTable);
    files.machines = Entries(db, dblib::kMachineTable);
    files.sites = Entries(db, dblib::kRemoteTable);
    files.log = Accesses(db);
    files.subject = db.HasSubject();
    return files;
}

// The destination and source of the legacy merge tests, as Jet databases.
JetFiles JetDestination() {
    return JetFiles{
        Main({Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
              Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200}}),
        {UserEntry("ALICE"), UserEntry("BOB")},
        {MachineEntry("PC1", kA1, "", 0, 1, 0), MachineEntry("PC2", 0, kM2, 0, 0, 0)},
        {RemoteEntry("a.com", 0x01010101), RemoteEntry("b.com", 0x02020202)},
        {{10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/", ""},
         {30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/", ""}}};
}

JetFiles JetSource(bool subject) {
    return JetFiles{
        Main({Rec{0x00010002, 0x80000001, 5, 5, 100, 0, 3, 0x500},
              Rec{0x00000003, 0x00020001, 6, 6, 300, 9, 1, 0x600},
              Rec{0x00020003, 0x80000003, 7, 7, 900, 0, 3, 0x700}}),
        {UserEntry("bob"), UserEntry("CAROL")},
        {MachineEntry("pc2", kA2, kM9, 0x55, 2, 1), MachineEntry("", kA1, "", 0, 1, 0),
         MachineEntry("PC3", kA3, "", 0, 1, 0)},
        {RemoteEntry("B.COM", 9), RemoteEntry("", 0x01010101), RemoteEntry("c.com", 3)},
        {{50, 5, 100, 0x00010001, 0x80000003, 1, 1, "http://c.com/", ""},
         {60, 6, 200, 0x00020003, 0x80000002, 1, 1, "http://x/", subject ? "Hi" : ""}},
        subject};
}

// The legacy source with the same content.
LegacyFiles LegacySource(bool subject) {
    const JetFiles jet = JetSource(subject);
    return LegacyFiles{
        jet.main, jet.users, jet.machines, jet.sites,
        kLogTag + Log2(50, 5, 100, 0x00010001, 0x80000003, 1, 1, "http://c.com/") +
            Log2(60, 6, 200, 0x00020003, 0x80000002, 1, 1, "http://x/", subject ? "Hi" : nullptr)};
}

// A Jet destination after the merge of either source: identities matched as the rule says (a
// machine found takes the source's fields only where its own are empty; its Source column stays
// its own), the source's accesses appended with their identities rewritten, the main records
// interleaved by time.
JetFiles JetMerged(bool subject) {
    JetFiles merged = JetDestination();
    merged.main = Main({Rec{0x00020001, 0x80000002, 5, 5, 100, 0, 3, 0x500},
                        Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
                        Rec{0x00000003, 0x00030002, 6, 6, 300, 9, 1, 0x600},
                        Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200},
                        Rec{0x00030003, 0x80000003, 7, 7, 900, 0, 3, 0x700}});
    merged.users.push_back(UserEntry("CAROL"));
    merged.machines = {MachineEntry("PC1", kA1, "", 0, 1, 0),
                       MachineEntry("PC2", kA2, kM2, 0x55, 3, 0),
                       MachineEntry("PC3", kA3, "", 0, 2, 0)};
    merged.sites.push_back(RemoteEntry("c.com", 3));
    merged.log.push_back({50, 5, 100, 0x00020002, 0x80000003, 1, 1, "http://c.com/", ""});
    merged.log.push_back({60, 6, 200, 0x00030003, 0x80000001, 1, 1, "http://x/",
                          subject ? "Hi" : ""});
    merged.subject = subject;
    return merged;
}

class JetMergeTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    }
    int Merge(uint32_t destination_version, bool empty_source = false) {
        return MergeDatabase(destination_.Path(), source_.Path(), empty_source, 0,
                             destination_version, nullptr, nullptr);
    }
    std::string DestinationTool(const std::string& sql) const {
        return Tool(destination_.Join("VTLDBASE.MDB"), sql);
    }

    test_support::TempDir source_{"vtl-jmerge-src"};
    test_support::TempDir destination_{"vtl-jmerge-dst"};
};

TEST_F(JetMergeTest, ALegacyDatabaseIntoAJetDatabase) {
    for (bool subject : {false, true}) {
        SCOPED_TRACE(subject ? "source with a Subject" : "source without Subjects");
        WriteLegacy(source_, LegacySource(subject));
        std::filesystem::remove(source_.Join("VTLDBASE.INI"));
        for (const auto& entry : std::filesystem::directory_iterator(destination_.Path())) {
            std::filesystem::remove(entry.path());
        }
        WriteJet(destination_, JetDestination());
        ASSERT_EQ(Merge(dblib::kJetDatabase), dblib::kMergeDone) << Log();
        EXPECT_EQ(ReadJet(destination_), JetMerged(subject));
        // The Subject column came with the first Subject: the accesses merged before it have none.
        if (subject) {
            EXPECT_EQ(DestinationTool("SELECT quote(Subject) FROM AccessLog ORDER BY rowid;"),
                      "NULL\nNULL\nNULL\n'Hi'\n");
        }
        EXPECT_EQ(StoredFiles(source_), StoredFiles(LegacySource(subject)));
    }
}

TEST_F(JetMergeTest, AJetDatabaseIntoAnotherWithItsSubjects) {
    WriteJet(source_, JetSource(true));
    WriteJet(destination_, JetDestination());
    ASSERT_EQ(Merge(0), dblib::kMergeDone) << Log();
    EXPECT_EQ(ReadJet(destination_), JetMerged(true));
    EXPECT_EQ(DestinationTool("SELECT quote(Subject) FROM AccessLog ORDER BY rowid;"),
              "NULL\nNULL\n''\n'Hi'\n");
    EXPECT_EQ(ReadJet(source_), JetSource(true));

    // Again: nothing older than the mark is merged; every identity is found.
    ASSERT_EQ(Merge(0), dblib::kMergeDone) << Log();
    EXPECT_EQ(ReadJet(destination_), JetMerged(true));
}

TEST_F(JetMergeTest, AJetDatabaseIntoALegacyDatabase) {
    WriteJet(source_, JetSource(false));
    LegacyFiles destination{JetDestination().main,
                            JetDestination().users,
                            JetDestination().machines,
                            JetDestination().sites,
                            kLogTag + Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1,
                                           "http://a.com/") +
                                Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/")};
    WriteLegacy(destination_, destination);
    ASSERT_EQ(Merge(dblib::kLegacyDatabase), dblib::kMergeDone) << Log();
    // The legacy merge's own result: the access log interleaved by time, a found machine's
    // Source taken from the source too.
    LegacyFiles expected = destination;
    expected.main = JetMerged(false).main;
    expected.users.push_back(UserEntry("CAROL"));
    expected.machines = {MachineEntry("PC1", kA1, "", 0, 1, 0),
                         MachineEntry("PC2", kA2, kM2, 0x55, 3, 1),
                         MachineEntry("PC3", kA3, "", 0, 2, 0)};
    expected.sites.push_back(RemoteEntry("c.com", 3));
    expected.log = kLogTag + Log2(50, 5, 100, 0x00020002, 0x80000003, 1, 1, "http://c.com/") +
                   Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/") +
                   Log2(60, 6, 200, 0x00030003, 0x80000001, 1, 1, "http://x/") +
                   Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/");
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(expected));
}

TEST_F(JetMergeTest, AnEmptiedJetSourceKeepsItsMachinesAndUsers) {
    WriteJet(source_, JetSource(false));
    WriteJet(destination_, JetDestination());
    ASSERT_EQ(Merge(0, true), dblib::kMergeDone) << Log();
    EXPECT_EQ(ReadJet(destination_), JetMerged(false));
    JetFiles emptied = JetSource(false);
    emptied.main = Header("04", 52);
    emptied.sites.clear();
    emptied.log.clear();
    EXPECT_EQ(ReadJet(source_), emptied);
}

TEST_F(JetMergeTest, IntoADirectoryWithoutADatabaseTheSourceIsCopied) {
    WriteJet(source_, JetSource(true));
    ASSERT_EQ(Merge(0), dblib::kMergeDone) << Log();
    EXPECT_EQ(ReadJet(destination_), JetSource(true));
    EXPECT_THAT(Log(), HasSubstr(":Error opening " + destination_.Path() + "/VTLDBASE.MDB\n"));
}

}  // namespace
}  // namespace dblib_test
