// The Jet database through the database interface: the access log's layout by column count and
// main-file format, the mapping between entries and rows seen from outside with the sqlite3
// tool, emptying and numbering, the Subject column, progress, opening and copying.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "dblib/make_database.h"
#include "dblib/merge_index.h"
#include "dblib/oracle_database.h"
#include "tests/dblib/jet_fixture.h"

namespace dblib_test {
namespace {

using dblib::VTLJetDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class JetDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    }

    std::string Mdb() const { return dir_.Join("VTLDBASE.MDB"); }
    std::unique_ptr<VTLJetDatabase> OpenJet(bool read_only = false) const {
        auto db = std::make_unique<VTLJetDatabase>(JetVersion(), read_only);
        EXPECT_TRUE(db->Open(dir_.Path(), "VTLDBASE")) << Log();
        return db;
    }
    // A Jet database made by the schema modules, with a main file of the current format.
    void MakeJet(bool subject = false) const {
        MakeJetFile(dir_.Path(), subject);
        WriteMain(Header("04", 52));
    }
};

// The AccessLog columns the sqlite3 tool makes, as an older engine left them.
std::string AccessLogSql(int columns) {
    std::string sql =
        "CREATE TABLE AccessLog (Time INTEGER, SrcUser SMALLINT, SrcMachine SMALLINT, SrcRemote "
        "INTEGER, DestUser SMALLINT, DestMachine SMALLINT, DestRemote INTEGER, URL VARCHAR(255), "
        "Volume INTEGER, Duration INTEGER";
    if (columns >= 12) sql += ", Type SMALLINT, Subtype SMALLINT";
    if (columns == 13) sql += ", Subject VARCHAR(255)";
    sql += "); INSERT INTO AccessLog (Time, SrcUser, SrcMachine, SrcRemote, DestUser, DestMachine, "
           "DestRemote, URL, Volume, Duration) VALUES (100, 1, 2, 0, 0, 0, 9, 'http://a/', 10, 1);";
    if (columns >= 12) sql += "UPDATE AccessLog SET Type = 7, Subtype = 8;";
    if (columns == 13) sql += "UPDATE AccessLog SET Subject = 'Hi';";
    return sql;
}

TEST_F(JetDatabaseTest, SubjectFollowsTheColumnCountAndTypeTheMainFilesFormat) {
    struct Case {
        int columns;
        const char* digits;
        bool subject;       // HasSubject after Open
        uint16_t type;      // as read
        const char* text;   // Subject as read
        const char* typed;  // Type and Subject of the row written, as the tool shows them
    } cases[] = {
        {10, "00", false, 0, "", ""},
        {12, "00", false, 0, "", ""},
        {12, "04", false, 7, "", "5"},
        {13, "00", true, 0, "", "|"},
        {13, "04", true, 7, "Hi", "5|S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, main file " + c.digits);
        test_support::TempDir dir("vtl-jet-layout");
        const std::string mdb = dir.Join("VTLDBASE.MDB");
        ASSERT_EQ(dblib::CreateDatabase(mdb), platform::dao::kOk);
        Tool(mdb, AccessLogSql(c.columns));
        dir.WriteFile("VTLDBASE.VR", Header(c.digits, std::string_view(c.digits) == "04" ? 52 : 24));
        {
            VTLJetDatabase db(JetVersion(), false);
            ASSERT_TRUE(db.Open(dir.Path(), "VTLDBASE")) << Log();
            EXPECT_EQ(db.HasSubject(), c.subject);
            EXPECT_THAT(Accesses(db), ElementsAre(Access{10, 1, 100, 0x00010002, 0x80000009,
                                                         c.type, c.type ? 8 : 0, "http://a/",
                                                         c.text}));
            ASSERT_TRUE(db.WriteAccessLog(
                MakeAccess({20, 2, 200, 0x80000001, 0x00010002, 5, 6, "http://b/", "S"})));
        }
        std::string sql = "SELECT Time";
        if (c.columns >= 12) sql += ", Type";
        if (c.columns == 13) sql += ", Subject";
        const std::string shown = Tool(mdb, sql + " FROM AccessLog WHERE Time = 200;");
        EXPECT_EQ(shown, c.columns >= 12 ? "200|" + std::string(c.typed) + "\n" : "200\n");
    }
}

TEST_F(JetDatabaseTest, ATableWithoutTheColumnsOfTheMainFilesFormatFailsToOpen) {
    ASSERT_EQ(dblib::CreateDatabase(Mdb()), platform::dao::kOk);
    Tool(Mdb(), AccessLogSql(10));
    const std::string main = Header("04", 52) + Record52(Rec{1, 2, 3, 4, 100, 0, 1, 0});
    WriteMain(main);
    {
        VTLJetDatabase db(JetVersion(), false);
        EXPECT_FALSE(db.Open(dir_.Path(), "VTLDBASE"));
    }
    EXPECT_THAT(Log(), HasSubstr(":Error opening " + Dir() + "VTLDBASE.MDB\n"));
    EXPECT_EQ(ReadMain(), main);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.MDB", "VTLDBASE.VR"));
}

TEST_F(JetDatabaseTest, AMissingDatabaseFileIsNotOpenedOrMade) {
    const std::string main = Header("04", 52);
    WriteMain(main);
    {
        VTLJetDatabase db(JetVersion(), false);
        EXPECT_FALSE(db.Open(Dir(), "VTLDBASE"));
        EXPECT_FALSE(db.Exists());
    }
    // The line of its own, then the layer's text on the next line.
    const std::string log = Log();
    const std::string opening = ":Error opening " + Dir() + "VTLDBASE.MDB\n";
    ASSERT_THAT(log, HasSubstr(opening));
    EXPECT_THAT(log.substr(log.find(opening) + opening.size()), HasSubstr("VTLDBASE.MDB"));
    EXPECT_EQ(ReadMain(), main);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
}

TEST_F(JetDatabaseTest, EntriesAndAccessesMapToTheColumnsAndBack) {
    MakeJet();
    const std::string machine =
        MachineEntry("caf\xE9\x80\xFF", 0x0A000001, "\x01\x02\x03\x04\x05\x06", 0x55, 40000, 0xFE);
    const std::string big_machine = MachineEntry("PC", 0, "", 0, 0, 1);
    const std::string user = UserEntry("ALICE");
    const std::string site = RemoteEntry("www.example.com", 0x04030201);
    const std::vector<Access> accesses = {
        {10, 1, 100, 0x80000005, 0x00030007, 1, 2, "http://a/", ""},
        {20, 2, 200, 0x7FFF9C40, 0xFFFFFFFF, 3, 4, "caf\xE9", ""},
    };
    {
        auto db = OpenJet();
        ASSERT_TRUE(db->WriteIDEntry(dblib::kMachineTable, 1, Bytes(machine)));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes(user)));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, 1, Bytes(site)));
        // A machine numbered above 32767.
        ASSERT_TRUE(db->IDTable(dblib::kMachineTable)->AddEntryWithID(40000, Bytes(big_machine)));
        for (const Access& a : accesses) ASSERT_TRUE(db->WriteAccessLog(MakeAccess(a)));
    }
    EXPECT_EQ(Tool(Mdb(),
                   "SELECT ID, hex(Name), \"IP Address\", \"MAC Vendor\", \"MAC Adapter\", "
                   "\"IPX Network\", \"Last User\", Source FROM MachineID ORDER BY ID;"),
              "1|636166C3A9E282ACC3BF|167772161|66051|263430|85|40000|-2\n"
              "40000|5043|0|0|0|0|0|1\n");
    EXPECT_EQ(Tool(Mdb(), "SELECT ID, Name, Address FROM RemoteID; SELECT ID, Name FROM UserID;"),
              "1|www.example.com|67305985\n1|ALICE\n");
    EXPECT_EQ(Tool(Mdb(),
                   "SELECT SrcUser, SrcMachine, SrcRemote, DestUser, DestMachine, DestRemote, "
                   "hex(URL) FROM AccessLog ORDER BY rowid;"),
              "0|0|5|3|7|0|687474703A2F2F612F\n"
              "32767|-25536|0|0|0|2147483647|636166C3A9\n");
    // A name longer than the entry's field, as another program may have written it.
    Tool(Mdb(), "INSERT INTO UserID (ID, Name) VALUES (2, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');");

    auto db = OpenJet(true);
    std::array<uint8_t, dblib::kMaxIDEntrySize> buffer{};
    ASSERT_TRUE(db->ReadIDEntry(dblib::kMachineTable, 1, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 62), machine);
    ASSERT_TRUE(db->ReadIDEntry(dblib::kMachineTable, 40000, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 62), big_machine);
    EXPECT_THAT(Entries(*db, dblib::kUserTable),
                ElementsAre(user, UserEntry("ABCDEFGHIJKLMNO")));
    EXPECT_THAT(Entries(*db, dblib::kRemoteTable), ElementsAre(site));
    EXPECT_EQ(Accesses(*db), accesses);
    // A buffer smaller than the entry is refused.
    EXPECT_FALSE(db->ReadIDEntry(dblib::kMachineTable, 1, std::span(buffer.data(), 61)));
    EXPECT_FALSE(db->ReadIDEntry(dblib::kMachineTable, 2, buffer));
    EXPECT_FALSE(db->ReadIDEntry(3, 1, buffer));
}

TEST_F(JetDatabaseTest, TablesEmptyAndNumberFromTheHighestID) {
    MakeJet();
    auto db = OpenJet();
    EXPECT_TRUE(db->ClearIDTable(dblib::kRemoteTable));  // an empty table
    EXPECT_TRUE(db->ClearAccessLog());
    EXPECT_FALSE(db->ClearIDTable(3));

    for (uint32_t id : {1u, 2u, 3u}) {
        EXPECT_TRUE(db->WriteIDEntry(dblib::kUserTable, id, Bytes(UserEntry("U" + std::to_string(id)))));
    }
    EXPECT_EQ(db->GetIDTableCount(dblib::kUserTable), 3u);
    EXPECT_TRUE(db->ClearIDTable(dblib::kUserTable));
    EXPECT_EQ(db->GetIDTableCount(dblib::kUserTable), 0u);
    EXPECT_TRUE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes(UserEntry("A"))));
    EXPECT_FALSE(db->WriteIDEntry(dblib::kUserTable, 3, Bytes(UserEntry("B"))));
    EXPECT_THAT(Log(), HasSubstr(":ID mismatch\n"));
    EXPECT_THAT(Entries(*db, dblib::kUserTable), ElementsAre(UserEntry("A"), UserEntry("B")));

    // A table with a gap: a new entry comes after the highest ID, also through a merge.
    dblib::IDTableRecordset* sites = db->IDTable(dblib::kRemoteTable);
    for (uint32_t id : {1u, 2u, 4u}) {
        ASSERT_TRUE(sites->AddEntryWithID(id, Bytes(RemoteEntry("s" + std::to_string(id), id))));
    }
    EXPECT_FALSE(sites->AddEntryWithID(2, Bytes(RemoteEntry("again", 2))));
    EXPECT_THAT(Log(), HasSubstr(":Error adding Remote Table record\n"));
    EXPECT_EQ(sites->CountRows(), 3u);
    EXPECT_EQ(db->AddIDEntry(dblib::kRemoteTable, Bytes(RemoteEntry("five", 5))), 5u);
    dblib::ResetMergeState();
    dblib::MergeIndexOf(dblib::kRemoteTable).Add(4, Bytes(RemoteEntry("s4", 4)));
    EXPECT_TRUE(db->MergeIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry("new", 9))));
    EXPECT_TRUE(db->MergeIDEntry(dblib::kRemoteTable, 2, Bytes(RemoteEntry("S4", 4))));
    EXPECT_EQ(dblib::MergeMap(dblib::kRemoteTable).Map(1), 6u);
    EXPECT_EQ(dblib::MergeMap(dblib::kRemoteTable).Map(2), 4u);
    EXPECT_EQ(db->GetIDTableCount(dblib::kRemoteTable), 6u);
    EXPECT_EQ(sites->CountRows(), 5u);
    // A machine the index finds under a number the table lacks is not written anywhere.
    dblib::MergeIndexOf(dblib::kMachineTable).Add(9, Bytes(MachineEntry("GONE", 0, "", 0, 0, 0)));
    EXPECT_FALSE(db->MergeIDEntry(dblib::kMachineTable, 1,
                                  Bytes(MachineEntry("gone", 7, "", 0, 0, 0))));
    EXPECT_THAT(Log(), HasSubstr(":Internal error - ID not found\n"));
    EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 0u);
    dblib::ResetMergeState();

    // Rows another user adds meanwhile are never numbered again.
    db.reset();
    Tool(Mdb(), "INSERT INTO RemoteID (ID, Name, Address) VALUES (7, 'tool', 0);");
    db = OpenJet();
    EXPECT_EQ(db->AddIDEntry(dblib::kRemoteTable, Bytes(RemoteEntry("eight", 8))), 8u);
}

// A file from another program may declare an ID column in any words: "INTEXT" holds integers,
// as SQLite decides by the "INT" in it, and the highest ID, the rows and the next number agree.
TEST_F(JetDatabaseTest, AnIDColumnDeclaredWithIntAnywhereHoldsNumbers) {
    MakeJet();
    Tool(Mdb(),
         "DROP TABLE MachineID; CREATE TABLE MachineID (\"ID\" INTEXT, \"Name\" VARCHAR(40), "
         "\"IP Address\" INTEGER, \"MAC Vendor\" INTEGER, \"MAC Adapter\" INTEGER, \"IPX Network\" "
         "INTEGER, \"Last User\" INTEGER, \"Source\" SMALLINT); CREATE UNIQUE INDEX \"MachineID.ID\" "
         "ON MachineID (\"ID\"); INSERT INTO MachineID VALUES (1, 'PC1', 167772161, 0, 0, 0, 0, 1), "
         "(2, 'PC2', 167772162, 0, 0, 0, 0, 1);");
    auto db = OpenJet();
    EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 2u);
    EXPECT_THAT(Entries(*db, dblib::kMachineTable),
                ElementsAre(MachineEntry("PC1", 0x0A000001, "", 0, 0, 1), MachineEntry("PC2", 0x0A000002, "", 0, 0, 1)));
    EXPECT_EQ(db->AddIDEntry(dblib::kMachineTable, Bytes(MachineEntry("PC3", 0x0A000003, "", 0, 0, 1))), 3u);
    db.reset();
    EXPECT_EQ(Tool(Mdb(), "SELECT ID, typeof(ID), Name FROM MachineID ORDER BY ID;"),
              "1|integer|PC1\n2|integer|PC2\n3|integer|PC3\n");
}

TEST_F(JetDatabaseTest, NamesOfTablesAndProgressThroughTheAccessLog) {
    MakeJet();
    {
        auto db = OpenJet();
        for (uint32_t t = 1; t <= 4; ++t) {
            ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 1, t, 1, 2, 0, 0, "u", ""})));
        }
        EXPECT_EQ(db->GetIDTableName(dblib::kRemoteTable), "[RemoteID]");
        EXPECT_EQ(db->GetIDTableName(dblib::kMachineTable), "[MachineID]");
        EXPECT_EQ(db->GetIDTableName(dblib::kUserTable), "[UserID]");
        EXPECT_EQ(db->GetIDTableName(3), "ERROR");
        EXPECT_EQ(db->GetAccessLogName(), "[AccessLog]");
        EXPECT_EQ(db->GetMainFileName(), "VTLDBASE.VR");
    }
    auto db = OpenJet(true);
    EXPECT_EQ(db->GetProgressRange(), 100u);
    std::vector<uint32_t> positions = {db->GetProgressPos()};
    records::AccessLogRecord r{};
    while (db->ReadAccessLog(&r)) positions.push_back(db->GetProgressPos());
    EXPECT_THAT(positions, ElementsAre(0u, 25u, 50u, 75u, 100u));
}

TEST_F(JetDatabaseTest, EnableSubjectAddsTheColumnAndTheRowsWrittenAfterCarryIt) {
    MakeJet();
    {
        auto db = OpenJet();
        EXPECT_FALSE(db->HasSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 1, 100, 1, 2, 0, 0, "before", "lost"})));
        ASSERT_TRUE(db->EnableSubject());
        EXPECT_TRUE(db->HasSubject());
        EXPECT_TRUE(db->EnableSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({2, 2, 200, 1, 2, 2, 25, "from:a", "Hello"})));
    }
    EXPECT_EQ(Tool(Mdb(), "SELECT URL, quote(Subject) FROM AccessLog ORDER BY rowid;"),
              "before|NULL\nfrom:a|'Hello'\n");
    auto db = OpenJet(true);
    EXPECT_TRUE(db->HasSubject());
    EXPECT_THAT(Accesses(*db), ElementsAre(Access{1, 1, 100, 1, 2, 0, 0, "before", ""},
                                           Access{2, 2, 200, 1, 2, 2, 25, "from:a", "Hello"}));
    // A read-only database gains no column.
    test_support::TempDir other("vtl-jet-ro");
    MakeJetFile(other.Path());
    other.WriteFile("VTLDBASE.VR", Header("04", 52));
    VTLJetDatabase read_only(JetVersion(), true);
    ASSERT_TRUE(read_only.Open(other.Path(), "VTLDBASE"));
    EXPECT_FALSE(read_only.EnableSubject());
    EXPECT_THAT(Log(), HasSubstr(":Error adding Access Log column\n"));
}

TEST_F(JetDatabaseTest, CopyToMakesAConsistentCopyOrNoneOverAnExistingDatabase) {
    MakeJet();
    const std::string main = Header("04", 52) + Record52(Rec{1, 2, 3, 4, 100, 0, 1, 5});
    WriteMain(main);
    {
        auto db = OpenJet();
        ASSERT_TRUE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes(UserEntry("ALICE"))));
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 1, 100, 1, 2, 0, 0, "mine", ""})));
    }
    // Another user of the file holds committed rows in its -wal file while the copy is made.
    platform::dao::Engine engine;
    std::shared_ptr<platform::dao::Database> other;
    ASSERT_EQ(engine.OpenDatabase(Mdb(), false, false, "", &other), platform::dao::kOk);
    std::shared_ptr<platform::dao::Recordset> rs;
    ASSERT_EQ(other->OpenRecordset("AccessLog", platform::dao::kOpenTable, 0, 0, &rs),
              platform::dao::kOk);
    std::shared_ptr<platform::dao::Fields> fields;
    rs->GetFields(&fields);
    std::shared_ptr<platform::dao::Field> url;
    fields->Item(platform::dao::Variant::Text("URL"), &url);
    ASSERT_EQ(rs->AddNew(), platform::dao::kOk);
    ASSERT_EQ(url->PutValue(platform::dao::Variant::Text("theirs")), platform::dao::kOk);
    ASSERT_EQ(rs->Update(), platform::dao::kOk);
    ASSERT_EQ(other->Flush(), platform::dao::kOk);
    ASSERT_GT(dao_test::FileSize(Mdb() + "-wal"), 0u);

    test_support::TempDir copy("vtl-jet-copy");
    {
        auto db = OpenJet(true);
        ASSERT_TRUE(db->CopyTo(copy.Path() + "/", "BACKUP")) << Log();
    }
    EXPECT_EQ(Tool(copy.Join("BACKUP.MDB"),
                   "SELECT URL FROM AccessLog ORDER BY rowid; SELECT Name FROM UserID; "
                   "PRAGMA integrity_check;"),
              "mine\ntheirs\nALICE\nok\n");
    EXPECT_EQ(test_support::ReadFile(copy.Join("BACKUP.VR")), main);

    // Onto a database that exists: no copy, and the main file is not copied either.
    test_support::TempDir taken("vtl-jet-taken");
    taken.WriteFile("VTLDBASE.MDB", "keep");
    {
        auto db = OpenJet(true);
        EXPECT_FALSE(db->CopyTo(taken.Path() + "/", "VTLDBASE"));
    }
    EXPECT_EQ(test_support::ReadFile(taken.Join("VTLDBASE.MDB")), "keep");
    EXPECT_FALSE(std::filesystem::exists(taken.Join("VTLDBASE.VR")));
    EXPECT_THAT(Log(), HasSubstr(":Copying file to " + taken.Path() + "/VTLDBASE.MDB\n"));
    other->Close();
}

TEST_F(JetDatabaseTest, TheMakerOfMajorThreeGivesAJetDatabase) {
    auto db = dblib::MakeDatabase(JetVersion(), true);
    ASSERT_NE(db, nullptr);
    EXPECT_NE(dynamic_cast<VTLJetDatabase*>(db.get()), nullptr);
    // Major 5 has its own maker now.
    auto oracle = dblib::MakeDatabase(dblib::MakeVersionWord(dblib::kOracleDatabase, 4), true);
    EXPECT_EQ(dynamic_cast<VTLJetDatabase*>(oracle.get()), nullptr);
    EXPECT_NE(dynamic_cast<dblib::VTLOracleDatabase*>(oracle.get()), nullptr);
}

}  // namespace
}  // namespace dblib_test
