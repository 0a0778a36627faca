// Conversions from a Jet database to the Oracle tables, answered by the run's PostgreSQL server:
// the identity tables and the access log copied, the main file in the sub-version asked for, the
// registry's version word afterwards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dblib/make_database.h"
#include "include/password/scramble_text.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/merge_example.h"
#include "tests/dbutil/utility_run.h"
#include "tests/support/pg/pg_server.h"

namespace dbutil_test {
namespace {

using namespace dblib_test;
using test_support::ReadFile;

constexpr char kPassword[] = "conv-Pw_5";

class UtilityOracleTest : public test_support::MachineRootTest {
protected:
    std::string ProgramDir() const { return machine_root_.ProgramDir(); }

    // The program directory's Jet database: two users, a machine, a site, two accesses, and a
    // main file of the current format with two records.
    void MakeJetDatabase() {
        MakeJetFile(ProgramDir());
        machine_root_.WriteProgramFile(
            "VTLDBASE.VR", Main({Rec{0x00010001, 0x80000001, 1, 2, 100, 0, 1, 0x100},
                                 Rec{0x00020001, 0x80000001, 3, 4, 200, 0, 2, 0x200}}));
        dblib::VTLJetDatabase db(JetVersion(), false);
        ASSERT_TRUE(db.Open(ProgramDir(), "VTLDBASE"));
        ASSERT_TRUE(db.WriteIDEntry(dblib::kUserTable, 1, Bytes(UserEntry("ALICE"))));
        ASSERT_TRUE(db.WriteIDEntry(dblib::kUserTable, 2, Bytes(UserEntry("BOB"))));
        ASSERT_TRUE(db.WriteIDEntry(dblib::kMachineTable, 1,
                                    Bytes(MachineEntry("PC1", kA1, kM2, 0x55, 2, 1))));
        ASSERT_TRUE(db.WriteIDEntry(dblib::kRemoteTable, 1, Bytes(RemoteEntry("a.com", 7))));
        ASSERT_TRUE(db.WriteAccessLog(
            MakeAccess(Access{10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/", ""})));
        ASSERT_TRUE(db.WriteAccessLog(
            MakeAccess(Access{20, 2, 200, 0x00020001, 0x80000001, 4, 80, "http://a.com/b", ""})));
    }

    // The Oracle logon in the settings file: the scratch database's role, its password as the
    // scramble text keyed by the user name, the server as socket folder and database.
    void WriteLogon(test_support::PgScratchDatabase& db) {
        const std::string user = db.CreateRole("dbutil", kPassword);
        machine_root_.WriteSettings(
            "[Database]\nUsername=" + user + "\nPassword=" +
            password::ScramblePassword(user.c_str(), kPassword) +
            "\nServer=" + db.Server().socket_dir + "/" + db.Name() + "\n");
    }

    void ExpectTablesCopied(test_support::PgScratchDatabase& db) {
        EXPECT_EQ(db.Psql("SELECT id, name FROM userid ORDER BY id"), "1|ALICE\n2|BOB\n");
        EXPECT_EQ(db.Psql("SELECT id, name, ip_address, mac_vendor, mac_adapter, ipx_network, "
                          "last_user, source FROM machineid ORDER BY id"),
                  "1|PC1|167772161|131586|131586|85|2|1\n");
        EXPECT_EQ(db.Psql("SELECT id, name, address FROM remoteid ORDER BY id"), "1|a.com|7\n");
        EXPECT_EQ(db.Psql("SELECT time, srcuser, srcmachine, srcremote, destuser, destmachine, "
                          "destremote, url, volume, duration, type, subtype FROM accesslog "
                          "ORDER BY time"),
                  "100|1|1|0|0|0|1|http://a.com/|10|1|1|1\n"
                  "200|2|1|0|0|0|1|http://a.com/b|20|2|4|80\n");
    }
};

#define VTL_REQUIRE_ORACLE_DATABASE()                                                      \
    if (dblib::MakeDatabase(dblib::kOracleDatabase, false) == nullptr)                     \
    GTEST_SKIP() << "the database library has no Oracle database (major 5) yet: its maker " \
                    "gives none"

TEST_F(UtilityOracleTest, ToMajorFiveTheTablesMoveAndTheMainFileTakesTheOldRecords) {
    VTL_REQUIRE_ORACLE_DATABASE();
    VTL_REQUIRE_PG(server);
    test_support::PgScratchDatabase db(server);
    WriteLogon(db);
    MakeJetDatabase();
    machine_root_.SetSetupDword("Database Version", JetVersion());

    const UtilityRun run = RunUtility({"/silent", "/convert", "/v", "5"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error << ReadFile(ProgramDir() + "/vtldbutl.log");
    EXPECT_EQ(run.standard_error, "");
    ExpectTablesCopied(db);
    // Sub-version 0: the 24-byte header and records.
    const std::string main = ReadFile(ProgramDir() + "/VTLDBASE.VR");
    EXPECT_EQ(main, Main({Rec{0x00010001, 0x80000001, 1, 2, 100, 0, 1, 0},
                          Rec{0x00020001, 0x80000001, 3, 4, 200, 0, 2, 0}},
                         "00"));
    EXPECT_EQ(machine_root_.SetupKey().GetDword("Database Version"), 5u);
}

TEST_F(UtilityOracleTest, ToMajorFiveWithSubVersionFourTheRecordsStayWhole) {
    VTL_REQUIRE_ORACLE_DATABASE();
    VTL_REQUIRE_PG(server);
    test_support::PgScratchDatabase db(server);
    WriteLogon(db);
    MakeJetDatabase();
    const std::string main_before = ReadFile(ProgramDir() + "/VTLDBASE.VR");
    machine_root_.SetSetupDword("Database Version", JetVersion());

    const UtilityRun run = RunUtility({"/convert", "/v", "0x40005"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error << ReadFile(ProgramDir() + "/vtldbutl.log");
    EXPECT_EQ(run.standard_error, "Database Conversion Complete\n");
    ExpectTablesCopied(db);
    EXPECT_EQ(ReadFile(ProgramDir() + "/VTLDBASE.VR"), main_before);
    EXPECT_EQ(machine_root_.SetupKey().GetDword("Database Version"), 0x40005u);
}

}  // namespace
}  // namespace dbutil_test
