// The Oracle database against the run's PostgreSQL server: the schema made, extended and
// recreated, identity rows read by walking and keyed selects and written, the access log in time
// order with its Subjects, the logon lines and the error lines; checked from outside with psql.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dblib/make_database.h"
#include "dblib/oracle_library.h"
#include "tests/dblib/oracle_fixture.h"
#include "tests/support/scoped_env.h"

namespace dblib_test {
namespace {

using dblib::OracleStatement;
using dblib::VTLOracleDatabase;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kRecreate[] =
    "Incompatiable or missing database table format detected, recreate tables (old data are lost).";

std::string ReadEntry(VTLOracleDatabase& db, int table, uint32_t id) {
    std::array<uint8_t, dblib::kMaxIDEntrySize> buffer{};
    if (!db.ReadIDEntry(table, id, buffer)) return "(none)";
    return std::string(reinterpret_cast<const char*>(buffer.data()), dblib::IDEntrySize(table));
}

using OracleDatabaseTest = OracleTest;

TEST_F(OracleDatabaseTest, TheFirstOpenCreatesTheTablesAndTheNextAddsTypeAndSubtype) {
    {
        auto db = Open();
        EXPECT_TRUE(db->LoggedOn());
        EXPECT_FALSE(db->HasSubject());
    }
    EXPECT_THAT(LogLines(), ElementsAre("Logon to Oracle " + ServerText() + " as user " + user_ +
                                        ": success"));
    EXPECT_EQ(Columns("remoteid"), "id numeric, name character varying, address numeric\n");
    EXPECT_EQ(Columns("machineid"),
              "id numeric, name character varying, ip_address numeric, mac_vendor numeric, "
              "mac_adapter numeric, ipx_network numeric, last_user numeric, source numeric\n");
    EXPECT_EQ(Columns("userid"), "id numeric, name character varying\n");
    EXPECT_EQ(Columns("accesslog"),
              "time numeric, srcuser numeric, srcmachine numeric, srcremote numeric, destuser "
              "numeric, destmachine numeric, destremote numeric, url character varying, volume "
              "numeric, duration numeric\n");
    EXPECT_EQ(Psql("select string_agg(indexname, ' ' order by indexname) from pg_indexes where "
                   "schemaname = 'public'"),
              "accesslog_time machineid_ip_address machineid_ipx_network machineid_name "
              "machineid_pkey remoteid_address remoteid_name remoteid_pkey userid_name "
              "userid_pkey\n");
    EXPECT_EQ(Psql("select character_maximum_length from information_schema.columns where "
                   "table_name in ('remoteid', 'userid', 'accesslog') and data_type = "
                   "'character varying' order by table_name"),
              "255\n40\n16\n");

    {
        auto db = Open();
        EXPECT_FALSE(db->HasSubject());
    }
    EXPECT_THAT(Columns("accesslog"), HasSubstr("duration numeric, type numeric, subtype numeric\n"));
    EXPECT_THAT(LogLines(), Not(Contains(kRecreate)));

    // Thirteen columns: Subject is there from the open, and every insert carries it.
    ASSERT_EQ(pg_->Exec("alter table accesslog add column subject varchar(255)"), "");
    auto db = Open();
    EXPECT_TRUE(db->HasSubject());
    EXPECT_TRUE(db->AccessLogCursor().subject_flag);
    ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 2, 3, 0x00010002, 0x80000005, 7, 8, "u", "Hello"})));
    EXPECT_EQ(Psql("select subject, type, subtype from accesslog"), "Hello|7|8\n");
}

TEST_F(OracleDatabaseTest, ARemoteIDWithAnotherSecondColumnRecreatesEveryTable) {
    ASSERT_EQ(pg_->Exec("create table RemoteID (ID numeric primary key, Address numeric, Name "
                        "varchar(40));"
                        "create table UserID (ID numeric primary key, Name varchar(16));"
                        "insert into UserID values (1, 'KEPT?');"
                        "grant all on all tables in schema public to " + user_),
              "");
    ASSERT_EQ(pg_->Exec("alter table RemoteID owner to " + user_ + "; alter table UserID owner to " +
                        user_),
              "");
    auto db = Open();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], kRecreate);
    EXPECT_EQ(Columns("remoteid"), "id numeric, name character varying, address numeric\n");
    EXPECT_EQ(Psql("select count(*) from userid"), "0\n");
    EXPECT_EQ(Columns("accesslog").substr(0, 12), "time numeric");
}

TEST_F(OracleDatabaseTest, ASchemaMadeHereIsNeverRecreatedAndKeepsItsRows) {
    for (uint32_t i = 1; i <= 10; ++i) {
        auto db = Open();
        EXPECT_EQ(db->GetIDTableCount(dblib::kUserTable), i - 1);
        EXPECT_EQ(db->AddIDEntry(dblib::kUserTable, Bytes(UserEntry("U" + std::to_string(i)))), i);
    }
    EXPECT_THAT(LogLines(), Not(Contains(kRecreate)));
    EXPECT_EQ(Psql("select count(*), min(name), max(id) from userid"), "10|U1|10\n");
}

TEST_F(OracleDatabaseTest, ReadingInTurnRunsOneWalkingSelectInIDOrder) {
    {
        auto db = Open();
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, static_cast<uint32_t>(i),
                                         Bytes(RemoteEntry("site" + std::to_string(i), i))));
        }
    }
    // Updated in another order, the rows lie in another order on the server.
    ASSERT_EQ(pg_->Exec("update remoteid set address = address + 100 where id in (3, 1)"), "");

    auto db = Open();
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 1), RemoteEntry("site1", 101));
    EXPECT_EQ(db->IDCursor(dblib::kRemoteTable).prepared, OracleStatement::kWalkingSelect);
    // The one select already holds row 2: removing it now changes nothing for this walk.
    ASSERT_EQ(pg_->Exec("delete from remoteid where id = 2"), "");
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 2), RemoteEntry("site2", 2));
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 3), RemoteEntry("site3", 103));
    EXPECT_TRUE(db->IDCursor(dblib::kRemoteTable).walking);

    // Reading 5 after 3 leaves the walk: the keyed select sees the row as it is now.
    ASSERT_EQ(pg_->Exec("update remoteid set name = 'now' where id = 5"), "");
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 5), RemoteEntry("now", 5));
    EXPECT_EQ(db->IDCursor(dblib::kRemoteTable).prepared, OracleStatement::kKeyedSelect);
    EXPECT_FALSE(db->IDCursor(dblib::kRemoteTable).walking);
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 2), "(none)");
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 6), "(none)");
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 0), "(none)");
}

TEST_F(OracleDatabaseTest, WritingBeyondTheCountInsertsAndWithinItUpdates) {
    const std::string pc1 =
        MachineEntry("PC1", 0x0A000001, std::string("\x00\x10\x20\xA0\xB0\xFF", 6), 0x1234, 2, 0xFE);
    const std::string pc2 = MachineEntry("PC2", 0xC0A80102, "", 0, 0, 3);
    const std::string pc2b = MachineEntry("PC2-new", 0xFFFFFFFF, "\xFF\xFF\xFF\xFF\xFF\xFF", 0xFFFFFFFF, 9, 0x80);
    {
        auto db = Open();
        ASSERT_TRUE(db->WriteIDEntry(dblib::kMachineTable, 1, Bytes(pc1)));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kMachineTable, 2, Bytes(pc2)));
        EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 2u);
        ASSERT_TRUE(db->WriteIDEntry(dblib::kMachineTable, 3, Bytes(pc1)));
        EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 3u);
        ASSERT_TRUE(db->WriteIDEntry(dblib::kMachineTable, 2, Bytes(pc2b)));
        EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 3u);
        // The row just written comes back without a fetch, and as stored.
        EXPECT_EQ(ReadEntry(*db, dblib::kMachineTable, 2), pc2b.substr(0, 58) + Le32(0x80));
    }
    // The MAC as two 24-bit numbers, Source sign-extended.
    EXPECT_EQ(Psql("select * from machineid order by id"),
              "1|PC1|167772161|4128|10531071|4660|2|-2\n"
              "2|PC2-new|4294967295|16777215|16777215|4294967295|9|-128\n"
              "3|PC1|167772161|4128|10531071|4660|2|-2\n");
    auto db = Open();
    EXPECT_EQ(db->GetIDTableCount(dblib::kMachineTable), 3u);
    // The entry's source comes back as the column's low byte.
    EXPECT_EQ(ReadEntry(*db, dblib::kMachineTable, 1), pc1.substr(0, 58) + Le32(0xFE));
    EXPECT_EQ(ReadEntry(*db, dblib::kMachineTable, 2), pc2b.substr(0, 58) + Le32(0x80));
}

TEST_F(OracleDatabaseTest, NamesAreCutToTheirColumnsAndQuotesRoundTrip) {
    const std::string quoted = "O'Brien\"s pc'); drop table userid; --";
    {
        auto db = Open();
        // A user entry of twenty name characters (its last four bytes the ones never set).
        ASSERT_TRUE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes("ABCDEFGHIJKLMNOPQRST")));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kUserTable, 2, Bytes(UserEntry("it's"))));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry(quoted, 7))));
        // A name of all forty bytes goes through the row's zero-terminated 40-byte field: 39 stay.
        ASSERT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, 2, Bytes(std::string(40, 'n') + Le32(1))));
    }
    EXPECT_EQ(Psql("select name from userid order by id"), "ABCDEFGHIJKLMNOP\nit's\n");
    EXPECT_EQ(Psql("select name, length(name) from remoteid order by id"),
              quoted + "|" + std::to_string(quoted.size()) + "\n" + std::string(39, 'n') + "|39\n");
    auto db = Open();
    EXPECT_EQ(ReadEntry(*db, dblib::kUserTable, 1), std::string("ABCDEFGHIJKLMNOP") + Le32(0));
    EXPECT_EQ(ReadEntry(*db, dblib::kUserTable, 2), UserEntry("it's"));
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 1), RemoteEntry(quoted, 7));
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 2), RemoteEntry(std::string(39, 'n'), 1));
}

TEST_F(OracleDatabaseTest, OnATableWithAGapTheNextIDIsAboveTheHighest) {
    Open().reset();
    ASSERT_EQ(pg_->Exec("insert into userid values (1, 'a'), (2, 'b'), (4, 'd')"), "");
    auto db = Open();
    EXPECT_EQ(db->GetIDTableCount(dblib::kUserTable), 4u);
    EXPECT_EQ(db->AddIDEntry(dblib::kUserTable, Bytes(UserEntry("e"))), 5u);
    EXPECT_EQ(Psql("select string_agg(id || name, ' ' order by id) from userid"), "1a 2b 4d 5e\n");
    // The walk stops at the gap, as every reader of ids in turn expects.
    EXPECT_EQ(Entries(*db, dblib::kUserTable), (std::vector<std::string>{UserEntry("a"), UserEntry("b")}));
}

// A row removed from outside leaves a gap inside the numbering: a write to that ID stores the
// row (it once answered success and wrote nothing), and it reads back.
TEST_F(OracleDatabaseTest, AWriteIntoAGapMadeFromOutsideStoresTheRow) {
    Open().reset();
    ASSERT_EQ(pg_->Exec("insert into userid values (1, 'a'), (2, 'b'), (3, 'c'); "
                        "insert into remoteid values (1, 'one.com', 1), (2, 'two.com', 2)"),
              "");
    auto db = Open();
    ASSERT_EQ(pg_->Exec("delete from userid where id = 2; delete from remoteid where id = 1"), "");
    EXPECT_TRUE(db->WriteIDEntry(dblib::kUserTable, 2, Bytes(UserEntry("B"))));
    EXPECT_TRUE(db->WriteIDEntry(dblib::kUserTable, 3, Bytes(UserEntry("C"))));
    EXPECT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry("uno.com", 11))));
    EXPECT_EQ(db->GetIDTableCount(dblib::kUserTable), 3u);
    EXPECT_EQ(Psql("select string_agg(id || name, ' ' order by id) from userid"), "1a 2B 3C\n");
    EXPECT_EQ(Psql("select string_agg(id || name || address, ' ' order by id) from remoteid"),
              "1uno.com11 2two.com2\n");
    EXPECT_EQ(ReadEntry(*db, dblib::kUserTable, 2), UserEntry("B"));
    db.reset();
    EXPECT_EQ(Entries(*Open(), dblib::kUserTable),
              (std::vector<std::string>{UserEntry("a"), UserEntry("B"), UserEntry("C")}));
}

TEST_F(OracleDatabaseTest, TheAccessLogComesBackInTimeOrderWithItsIdentities) {
    const std::vector<Access> written = {
        {-5, 7, 0xF0000000, 0x7FFF0001, 0x80000009, 1, 2, "http://late/", ""},
        {100, 1, 10, 0x00030004, 0x80000001, 3, 4, "it's \"quoted\"", ""},
        {2147483647, -1, 500, 0x80001234, 0x0001FFFF, 65535, 0, std::string(254, 'u'), ""},
    };
    Open().reset();  // the tables; the next open adds Type and Subtype
    {
        auto db = Open();
        for (const Access& a : written) ASSERT_TRUE(db->WriteAccessLog(MakeAccess(a)));
    }
    EXPECT_EQ(Psql("select time, srcuser, srcmachine, srcremote, destuser, destmachine, destremote, "
                   "volume, duration from accesslog order by time"),
              "10|3|4|0|0|0|1|100|1\n"
              "500|0|0|4660|1|65535|0|2147483647|-1\n"
              "4026531840|32767|1|0|0|0|9|-5|7\n");
    auto db = Open();
    EXPECT_EQ(db->GetProgressRange(), 3u);
    EXPECT_EQ(Accesses(*db), (std::vector<Access>{written[1], written[2], written[0]}));
    EXPECT_EQ(db->GetProgressPos(), 4u);

    ASSERT_TRUE(db->WriteAccessLog(MakeAccess(written[0])));
    auto again = Open();
    const std::vector<Access> read = Accesses(*again);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[3], written[0]);
}

TEST_F(OracleDatabaseTest, AnOlderMainFileReadsAndWritesTenColumns) {
    Open().reset();
    Open().reset();
    WriteMain(Header("03", 24));
    auto db = Open(false, 3);
    ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 2, 3, 4, 5, 6, 7, "x", "s"})));
    EXPECT_EQ(Psql("select type is null, subtype is null from accesslog"), "t|t\n");
    const std::vector<Access> read = Accesses(*Open(true, 3));
    EXPECT_EQ(read, (std::vector<Access>{{1, 2, 3, 4, 5, 0, 0, "x", ""}}));
}

TEST_F(OracleDatabaseTest, EveryRowWrittenAfterEnableSubjectCarriesItsSubject) {
    Open().reset();  // the tables
    Open().reset();  // Type and Subtype
    {
        auto db = Open();
        EXPECT_FALSE(db->HasSubject());
        ASSERT_TRUE(db->EnableSubject());
        EXPECT_TRUE(db->HasSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 1, 1, 1, 1, 0, 0, "a", "before any insert"})));
    }
    EXPECT_EQ(Psql("select subject from accesslog"), "before any insert\n");
    ASSERT_EQ(pg_->Exec("alter table accesslog drop column subject"), "");
    {
        auto db = Open();
        EXPECT_FALSE(db->HasSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({2, 2, 2, 2, 2, 0, 0, "b", "lost"})));
        ASSERT_TRUE(db->EnableSubject());
        ASSERT_TRUE(db->EnableSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({3, 3, 3, 3, 3, 0, 0, "c", "after"})));
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({4, 4, 4, 4, 4, 0, 0, "d", "and again"})));
    }
    EXPECT_EQ(Psql("select url, coalesce(subject, '(null)') from accesslog order by time"),
              "a|(null)\nb|(null)\nc|after\nd|and again\n");
}

// Subject enabled on the access log a first open made: Type and Subtype come before it, so the
// next open finds the table it expects and recreates nothing.
TEST_F(OracleDatabaseTest, SubjectOnANewAccessLogComesAfterTypeAndSubtype) {
    {
        auto db = Open();
        ASSERT_TRUE(db->EnableSubject());
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 2, 3, 4, 5, 6, 7, "u", "s"})));
    }
    EXPECT_THAT(Columns("accesslog"),
                HasSubstr("duration numeric, type numeric, subtype numeric, subject character "
                          "varying\n"));
    auto db = Open();
    EXPECT_TRUE(db->HasSubject());
    EXPECT_THAT(LogLines(), Not(Contains(kRecreate)));
    EXPECT_EQ(Accesses(*db), (std::vector<Access>{{1, 2, 3, 4, 5, 6, 7, "u", "s"}}));
}

TEST_F(OracleDatabaseTest, ClearingLeavesEmptyTables) {
    Open().reset();
    {
        auto db = Open();
        ASSERT_TRUE(db->WriteIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry("a", 1))));
        ASSERT_TRUE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes(UserEntry("u"))));
        ASSERT_TRUE(db->WriteAccessLog(MakeAccess({1, 1, 1, 1, 1, 1, 1, "a", ""})));
    }
    auto db = Open();
    ASSERT_TRUE(db->ClearIDTable(dblib::kRemoteTable));
    ASSERT_TRUE(db->ClearAccessLog());
    EXPECT_EQ(db->GetIDTableCount(dblib::kRemoteTable), 0u);
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 1), "(none)");
    EXPECT_EQ(Psql("select (select count(*) from remoteid), (select count(*) from accesslog), "
                   "(select count(*) from userid)"),
              "0|0|1\n");
    EXPECT_EQ(db->AddIDEntry(dblib::kRemoteTable, Bytes(RemoteEntry("b", 2))), 1u);
}

TEST_F(OracleDatabaseTest, AReadOnlyObjectWritesNothing) {
    Open().reset();
    auto db = Open(true);
    EXPECT_FALSE(db->WriteIDEntry(dblib::kUserTable, 1, Bytes(UserEntry("u"))));
    EXPECT_EQ(db->AddIDEntry(dblib::kUserTable, Bytes(UserEntry("u"))), 0u);
    EXPECT_FALSE(db->WriteAccessLog(MakeAccess({1, 1, 1, 1, 1, 1, 1, "a", ""})));
    EXPECT_FALSE(db->ClearIDTable(dblib::kUserTable));
    EXPECT_FALSE(db->ClearAccessLog());
    EXPECT_FALSE(db->EnableSubject());
    EXPECT_EQ(Psql("select (select count(*) from userid), (select count(*) from accesslog)"), "0|0\n");
}

TEST_F(OracleDatabaseTest, AnEmptyServerLogsTheShortLogonLine) {
    test_support::ScopedEnv host("PGHOST", pg_->Server().socket_dir);
    test_support::ScopedEnv database("PGDATABASE", pg_->Name());
    WriteAccount(user_, password::ScramblePassword(user_.c_str(), kPassword), "");
    Open().reset();
    EXPECT_THAT(LogLines(), ElementsAre("Logon to Oracle as user " + user_ + ": success"));
}

TEST_F(OracleDatabaseTest, ARefusedLogonFailsTheOpenAndNoLineHoldsThePassword) {
    const std::string stored = password::ScramblePassword(user_.c_str(), kPassword);
    WriteAccount(user_, password::ScramblePassword(user_.c_str(), "not the password"), ServerText());
    {
        VTLOracleDatabase db(OracleVersion(), false);
        EXPECT_FALSE(db.Open(dir_.Path(), "VTLDBASE"));
        EXPECT_FALSE(db.LoggedOn());
    }
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u) << Log();
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("dbver5 line [0-9]+ : ORACLE error"));
    EXPECT_THAT(lines[1], HasSubstr("password authentication failed"));
    EXPECT_EQ(lines[2], "Logon to Oracle " + ServerText() + " as user " + user_ + ": fail");
    // A failed open leaves the main file as it was.
    EXPECT_EQ(ReadMain(), Header("04", 52));

    WriteAccount(user_, stored, ServerText());
    Open().reset();
    const std::string log = Log();
    for (const std::string& secret :
         {std::string(kPassword), stored, std::string("not the password"),
          password::ScramblePassword(user_.c_str(), "not the password")}) {
        EXPECT_THAT(log, Not(HasSubstr(secret)));
    }
}

TEST_F(OracleDatabaseTest, ErrorLinesAreExactAndFollowedByTheServersMessage) {
    auto db = Open();
    dblib::SetHostLogFile(log_dir_.Join("errors.log"));
    unsigned char area[platform::oci::kCursorAreaSize] = {};
    const auto log_with = [&](int function, uint16_t code, const char* source, int line) {
        area[platform::oci::kFunctionCodeOffset] = static_cast<unsigned char>(function);
        std::memcpy(area + platform::oci::kReturnCodeOffset, &code, sizeof code);
        dblib::LogOracleError(area, source, line);
    };
    log_with(54, 1403, "dbver5", 77);
    log_with(12, 1403, nullptr, 0);
    log_with(0, 1403, "dbver5", 5);
    log_with(0, 1403, "", 5);
    log_with(3, 1405, "dbver5", 12);
    EXPECT_THAT(LogTexts(test_support::ReadFile(log_dir_.Join("errors.log"))),
                ElementsAre("dbver5 line 77 : ORACLE error when processing OCI function OPARSE",
                            "no data found",
                            "ORACLE error when processing OCI function OFETCH, OFEN",
                            "no data found", "dbver5 line 5 : ORACLE error", "no data found",
                            "ORACLE error", "no data found",
                            "dbver5 line 12 : ORACLE error when processing OCI function not used",
                            "fetched column value is NULL"));

    // A statement the server refuses at the parse: the error, its text, then the statement.
    dblib::SetHostLogFile(log_dir_.Join("parse.log"));
    ASSERT_EQ(pg_->Exec("drop table remoteid"), "");
    EXPECT_FALSE(db->WriteIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry("a", 1))));
    const auto lines = LogTexts(test_support::ReadFile(log_dir_.Join("parse.log")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex(
                              "dbver5 line [0-9]+ : ORACLE error when processing OCI function OPARSE"));
    EXPECT_THAT(lines[1], HasSubstr("relation \"remoteid\" does not exist"));
    EXPECT_EQ(lines[2], "insert into RemoteID (ID, Name, Address) values (:1, :2, :3)");
    // The failed row is not kept as the current one.
    EXPECT_EQ(ReadEntry(*db, dblib::kRemoteTable, 1), "(none)");
}

TEST_F(OracleDatabaseTest, TheMakerOfMajorFiveGivesTheOracleDatabase) {
    auto db = dblib::MakeDatabase(OracleVersion(), false);
    ASSERT_NE(dynamic_cast<VTLOracleDatabase*>(db.get()), nullptr);
    EXPECT_TRUE(db->Open(dir_.Path(), "VTLDBASE")) << Log();
    EXPECT_TRUE(db->Exists());
    EXPECT_TRUE(db->CopyTo(cwd_.Path() + "/", "COPY"));
    EXPECT_FALSE(std::filesystem::exists(cwd_.Join("COPY.VR")));
    EXPECT_EQ(db->GetIDTableName(0) + db->GetIDTableName(1) + db->GetIDTableName(2) +
                  db->GetAccessLogName(),
              "RemoteIDMachineIDUserIDAccessLog");
}

}  // namespace
}  // namespace dblib_test
