// The reset of a database of major 5, whose access log and identity tables live in the Oracle
// schema (PostgreSQL through the oci layer): no backup, the main file cut, the access log and
// the remote sites emptied while the machines stay.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "dblib/identity_entries.h"
#include "dblib/make_database.h"
#include "include/password/scramble_text.h"
#include "tests/restart/restart_database_fixture.h"
#include "tests/restart/restart_fixture.h"
#include "tests/support/pg/pg_server.h"

namespace {

using restart_test::MainFile52;
namespace fsys = std::filesystem;

constexpr char kPassword[] = "reset-'pass\"word";

uint32_t OracleVersion() { return dblib::MakeVersionWord(dblib::kOracleDatabase, 4); }

class RestartOracleTest : public restart_test::RestartTest {
protected:
    void SetUp() override {
        RestartTest::SetUp();
        VTL_REQUIRE_PG(server);
        database_.emplace(server);
        const std::string user = database_->CreateRole("vrrestrt", kPassword);
        SetDatabaseSetting("Username", user);
        SetDatabaseSetting("Password", password::ScramblePassword(user.c_str(), kPassword));
        SetDatabaseSetting("Server", server.socket_dir + "/" + database_->Name());
        SetVersion(dblib::kOracleDatabase, 4);
    }
    void TearDown() override {
        database_.reset();
        RestartTest::TearDown();
    }

    std::optional<test_support::PgScratchDatabase> database_;
};

TEST_F(RestartOracleTest, reset_makes_no_backup_and_empties_access_log_and_remote_sites) {
    // The first open makes the tables, the next one completes the access log's columns.
    for (int open = 0; open < 2; ++open) {
        std::unique_ptr<dblib::VTLDatabase> oracle = dblib::MakeDatabase(OracleVersion(), false);
        ASSERT_TRUE(oracle->Open(ProgramDir(), "VTLDBASE")) << Log();
        oracle->SetDiscardChanges(true);
    }
    {
        std::unique_ptr<dblib::VTLDatabase> oracle = dblib::MakeDatabase(OracleVersion(), false);
        ASSERT_TRUE(oracle->Open(ProgramDir(), "VTLDBASE")) << Log();
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(oracle->WriteAccessLog(dblib_test::MakeAccess(
                1, 2, 1000 + i, 0x00010001, 0x80000001, 1, 0, "http://a.example/", "s")))
                << Log();
        }
        ASSERT_EQ(oracle->AddIDEntry(0, dblib_test::Bytes(dblib_test::RemoteEntry("a.example", 1))), 1u);
        ASSERT_EQ(oracle->AddIDEntry(1, dblib_test::Bytes(dblib_test::MachineEntry("PC1", 1, "abcdef", 0, 1, 1))),
                  1u);
        oracle->SetDiscardChanges(true);
    }
    restart_test::WriteBytes(ProgramFile("VTLDBASE.VR"), MainFile52());
    SetDatabaseSetting("BackupBeforeReset", "1");

    restart_test::FakeMonitorService service = restart_test::StoppedService();
    ASSERT_EQ(Run(service), 0) << Log();
    EXPECT_EQ(service.starts, 1);
    const std::string log = Log();
    EXPECT_NE(log.find(":Don't support Backup for Oracle version. You can use oracle tools to do the "
                       "backup.\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find(":Resetting " + ProgramDir() + " (oracle)\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Copying"), std::string::npos) << log;
    EXPECT_EQ(test_support::ReadFile(ProgramFile("VTLDBASE.VR")), dblib_test::Header("04", 52));

    std::unique_ptr<dblib::VTLDatabase> oracle = dblib::MakeDatabase(OracleVersion(), true);
    ASSERT_TRUE(oracle->Open(ProgramDir(), "VTLDBASE"));
    records::AccessLogRecord record{};
    EXPECT_FALSE(oracle->ReadAccessLog(&record));
    std::array<uint8_t, dblib::kMaxIDEntrySize> entry{};
    EXPECT_FALSE(oracle->ReadIDEntry(0, 1, entry));
    EXPECT_TRUE(oracle->ReadIDEntry(1, 1, entry));
}

}  // namespace
