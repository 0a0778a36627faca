// A legacy (version 2) database merged into an Oracle destination: identities matched and
// numbered as the rule says, machines completed as the Jet database completes them, the source's
// accesses appended with their identities rewritten; read back through psql.

#include <gtest/gtest.h>

#include "dblib/merge_database.h"
#include "tests/dblib/merge_fixture.h"
#include "tests/dblib/oracle_fixture.h"

namespace dblib_test {
namespace {

constexpr uint32_t kA1 = 0x0A000001, kA2 = 0x0A000002, kA3 = 0x0A000003;
const std::string kM2 = "\x02\x02\x02\x02\x02\x02";
const std::string kM9 = "\x09\x09\x09\x09\x09\x09";

std::string Main(std::initializer_list<Rec> records) {
    std::string s = Header("04", 52);
    for (const Rec& r : records) s += Record52(r);
    return s;
}

// The merge tests' source: users bob (BOB), CAROL (new); machines pc2 (PC2 by name), an unnamed
// one with PC1's IP, PC3 (new); sites B.COM (by name), an unnamed one with a.com's address, c.com
// (new).
LegacyFiles Source() {
    return LegacyFiles{
        Main({Rec{0x00010002, 0x80000001, 5, 5, 100, 0, 3, 0x500},
              Rec{0x00000003, 0x00020001, 6, 6, 300, 9, 1, 0x600},
              Rec{0x00020003, 0x80000003, 7, 7, 900, 0, 3, 0x700}}),
        {UserEntry("bob"), UserEntry("CAROL")},
        {MachineEntry("pc2", kA2, kM9, 0x55, 2, 1), MachineEntry("", kA1, "", 0, 1, 0),
         MachineEntry("PC3", kA3, "", 0, 1, 0)},
        {RemoteEntry("B.COM", 9), RemoteEntry("", 0x01010101), RemoteEntry("c.com", 3)},
        kLogTag + Log2(50, 5, 100, 0x00010001, 0x80000003, 1, 1, "http://c.com/") +
            Log2(60, 6, 200, 0x00020003, 0x80000002, 1, 1, "http://x/")};
}

class OracleMergeTest : public OracleTest {
protected:
    // The merge tests' destination, written into the Oracle tables: users ALICE, BOB; machines
    // PC1 (IP only), PC2 (MAC only); sites a.com, b.com; two accesses.
    void WriteDestination() {
        WriteMain(Main({Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
                        Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200}}));
        Open().reset();  // the tables; the next open adds Type and Subtype
        auto db = Open();
        const std::vector<std::pair<int, std::vector<std::string>>> tables = {
            {dblib::kUserTable, {UserEntry("ALICE"), UserEntry("BOB")}},
            {dblib::kMachineTable,
             {MachineEntry("PC1", kA1, "", 0, 1, 0), MachineEntry("PC2", 0, kM2, 0, 0, 0)}},
            {dblib::kRemoteTable, {RemoteEntry("a.com", 0x01010101), RemoteEntry("b.com", 0x02020202)}}};
        for (const auto& [table, entries] : tables) {
            for (size_t i = 0; i < entries.size(); ++i) {
                ASSERT_TRUE(db->WriteIDEntry(table, static_cast<uint32_t>(i + 1), Bytes(entries[i])));
            }
        }
        for (const Access& a : std::vector<Access>{
                 {10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/", ""},
                 {30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/", ""}}) {
            ASSERT_TRUE(db->WriteAccessLog(MakeAccess(a)));
        }
    }

    test_support::TempDir source_{"vtl-omerge-src"};
};

TEST_F(OracleMergeTest, ALegacyDatabaseIntoAnOracleDestination) {
    ASSERT_NO_FATAL_FAILURE(WriteDestination());
    WriteLegacy(source_, Source());
    ASSERT_EQ(dblib::MergeDatabase(dir_.Path(), source_.Path(), false, 0, dblib::kOracleDatabase,
                                   nullptr, nullptr),
              dblib::kMergeDone)
        << Log();

    EXPECT_EQ(Psql("select id, name from userid order by id"), "1|ALICE\n2|BOB\n3|CAROL\n");
    // PC2 takes the IP address, IPX network and last user it lacked; its Source stays its own.
    EXPECT_EQ(Psql("select * from machineid order by id"),
              "1|PC1|167772161|0|0|0|1|0\n"
              "2|PC2|167772162|131586|131586|85|3|0\n"
              "3|PC3|167772163|0|0|0|2|0\n");
    EXPECT_EQ(Psql("select id, name, address from remoteid order by id"),
              "1|a.com|16843009\n2|b.com|33686018\n3|c.com|3\n");
    EXPECT_EQ(Psql("select volume, duration, time, srcuser, srcmachine, srcremote, destuser, "
                   "destmachine, destremote, url, type, subtype from accesslog order by time, url"),
              "10|1|100|1|1|0|0|0|1|http://a.com/|1|1\n"
              "50|5|100|2|2|0|0|0|3|http://c.com/|1|1\n"
              "60|6|200|3|3|0|0|0|1|http://x/|1|1\n"
              "30|3|300|2|2|0|0|0|2|http://b.com/|1|1\n");
    EXPECT_EQ(ReadMain(), Main({Rec{0x00020001, 0x80000002, 5, 5, 100, 0, 3, 0x500},
                                Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
                                Rec{0x00000003, 0x00030002, 6, 6, 300, 9, 1, 0x600},
                                Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200},
                                Rec{0x00030003, 0x80000003, 7, 7, 900, 0, 3, 0x700}}));
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));

    // Again: every identity is found, and nothing older than the mark is added.
    ASSERT_EQ(dblib::MergeDatabase(dir_.Path(), source_.Path(), false, 0, dblib::kOracleDatabase,
                                   nullptr, nullptr),
              dblib::kMergeDone)
        << Log();
    EXPECT_EQ(Psql("select (select count(*) from userid), (select count(*) from machineid), "
                   "(select count(*) from remoteid), (select count(*) from accesslog)"),
              "3|3|3|4\n");
}

}  // namespace
}  // namespace dblib_test
