// The identity tables in VTLDBASE.MDB, made by the schema module and looked at from outside with
// the sqlite3 tool: rows committed in the batch before the next statistics slice, with their
// column encodings; a restart that finds the same IDs, gaps in the numbers, a missing table and a
// corrupt name.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dblib/vtldbase_schema.h"
#include "engine/core/engine_log.h"
#include "engine/identity/identity_tables.h"
#include "engine/storage/database_id_table_file.h"
#include "engine/storage/engine_database.h"
#include "engine/storage/id_table_file.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/storage/stats_test_support.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine_test {
namespace {

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

class IdentityDatabaseTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());
        engine::RegisterStatusCallback(&Reports::Callback);
        Reports::Clear();
        clock_->SetSystemTime(platform::runtime::UnixSecondsToFileTime(992340000));
        engine::ForgetTimeNow();
        engine::IDTableFileSeam() = engine::DatabaseIDTableFileCalls();
        engine::ResetIdentities();
        ASSERT_EQ(dblib::CreateDatabase(Mdb()), platform::dao::kOk);
    }

    void TearDown() override {
        engine::IDTableFileSeam() = engine::DefaultIDTableFileCalls();
        engine::ResetIdentities();
        EngineTest::TearDown();
    }

    std::string Mdb() { return root().ProgramDir() + "/VTLDBASE.MDB"; }

    // The rows of a query as the sqlite3 tool prints them: columns split by "|", one row a line.
    std::string Sql(const std::string& query) {
        const std::string command = "sqlite3 -batch -noheader '" + Mdb() + "' '" + query + "'";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        if (pipe == nullptr) return {};
        std::string out;
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << query;
        return out;
    }

    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    ScopedTimeZone zone_{kTestZone};
};

TEST_F(IdentityDatabaseTest, RowsCommitBeforeTheNextSliceWithTheirEncodingsAndReloadAfterARestart) {
    const uint8_t mac[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
    engine::EndpointID machine = 0;
    engine::EndpointID site = 0;
    {
        engine::EngineDatabase db;
        ASSERT_TRUE(db.Open("VTLDBASE", nullptr, false));
        EXPECT_TRUE(Reports::All().empty());
        machine = engine::Identities().GetNodeID(Address(10, 1, 2, 3), mac, true);
        site = engine::Identities().SetSiteName(Address(93, 184, 216, 34), "www.example.com");
        ASSERT_NE(machine, 0u);
        ASSERT_NE(site, 0u);

        // Seen from outside while the engine still holds the database (no local subnet here,
        // so the address is a remote site): the rows wait in the open batch, which commits
        // before the next statistics slice is written.
        EXPECT_EQ(Sql("SELECT count(*) FROM RemoteID"), "0\n");
        ASSERT_TRUE(db.Update(992340000 - 992340000 % 900, false));
        EXPECT_EQ(Sql("SELECT Name, Address FROM RemoteID ORDER BY ID"),
                  "|50462986\nwww.example.com|584628317\n");  // 0x0302010A, 0x22D8B85D
        db.Close();
    }
    const std::string machines = Sql("SELECT ID, Name FROM MachineID ORDER BY ID");

    engine::ResetIdentities();
    engine::EngineDatabase restarted;
    ASSERT_TRUE(restarted.Open("VTLDBASE", nullptr, false));
    EXPECT_EQ(engine::Identities().GetNodeID(Address(10, 1, 2, 3), mac, false), machine);
    uint32_t number = 0;
    EXPECT_TRUE(engine::Identities().FindIDByName(engine::IdTable::kRemote, "WWW.example.com",
                                                  &number));
    EXPECT_EQ(number | engine::kRemoteBit, site);
    EXPECT_EQ(engine::Identities().GetIDAddress(site), Address(93, 184, 216, 34));
    EXPECT_EQ(Sql("SELECT ID, Name FROM MachineID ORDER BY ID"), machines)
        << "a restart adds no rows";
    restarted.Close();
}

TEST_F(IdentityDatabaseTest, NumbersWithAGapOpenAtTheHighestAndRowsKeepTheirEncodings) {
    Sql("INSERT INTO UserID (ID, Name) VALUES (1, \"alice\"), (2, \"abcdefghijklmnopqrst\"), "
        "(4, \"dave\")");
    engine::DaoEngine dao;
    engine::DaoDatabase database;
    ASSERT_TRUE(dao.Create());
    ASSERT_TRUE(dao.OpenDatabase(database, Mdb(), false, false, nullptr));
    engine::DatabaseIDTableFile<engine::UserRecord> users(database.shared());
    ASSERT_TRUE(users.Open(false));
    EXPECT_EQ(users.HighestNumber(), 4u);

    engine::UserRecord row;
    const struct {
        uint32_t number;
        bool found;
        const char* name;
    } cases[] = {{1, true, "alice"}, {2, true, "abcdefghijklmno"}, {3, false, ""},
                 {4, true, "dave"},  {5, false, ""},               {0, false, ""}};
    for (const auto& c : cases) {
        std::memset(&row, 'x', sizeof row);
        EXPECT_EQ(users.Read(c.number, row), c.found) << c.number;
        EXPECT_EQ(engine::RowName(row.name), c.name) << c.number;
    }

    // A machine row's encodings.
    engine::DatabaseIDTableFile<engine::MachineRecord> machines(database.shared());
    ASSERT_TRUE(machines.Open(false));
    engine::MachineRecord machine{};
    engine::SetRowName(machine.name, "PC1");
    machine.ip_address = Address(10, 1, 2, 3);
    const uint8_t mac[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
    std::memcpy(machine.mac, mac, 6);
    machine.ipx_network = Address(0, 0, 0x12, 0x34);
    machine.last_user = 2;
    machine.source = 0x21;
    ASSERT_TRUE(machines.Write(1, machine));
    // Written into the open batch, seen from outside once it commits.
    ASSERT_EQ(database->Flush(), platform::dao::kOk);
    EXPECT_EQ(Sql("SELECT * FROM MachineID"),
              "1|PC1|50462986|41161|1193046|873594880|2|33\n");  // 0x0302010A, 0x00A0C9, 0x123456
    engine::MachineRecord back;
    ASSERT_TRUE(machines.Read(1, back));
    EXPECT_EQ(engine::RowName(back.name), "PC1");
    EXPECT_EQ(back.ip_address, machine.ip_address);
    EXPECT_EQ(std::memcmp(back.mac, mac, 6), 0);
    EXPECT_EQ(back.ipx_network, machine.ipx_network);
    EXPECT_EQ(back.last_user, 2u);
    EXPECT_EQ(back.source, 0x21);

    engine::SetRowName(row.name, "carol");
    ASSERT_TRUE(users.Write(3, row));
    ASSERT_EQ(database->Flush(), platform::dao::kOk);
    EXPECT_EQ(Sql("SELECT ID, Name FROM UserID WHERE ID = 3"), "3|carol\n");
    engine::SetRowName(row.name, "eve");
    ASSERT_TRUE(users.Write(7, row));
    EXPECT_EQ(users.HighestNumber(), 7u);
    ASSERT_EQ(database->Flush(), platform::dao::kOk);
    EXPECT_EQ(Sql("SELECT count(*) FROM UserID"), "5\n");
    database.Close();
}

TEST_F(IdentityDatabaseTest, AMissingTableFailsTheOpenWithMessage5) {
    Sql("DROP TABLE UserID");
    engine::EngineDatabase db;
    EXPECT_FALSE(db.Open("VTLDBASE", nullptr, false));
    ASSERT_EQ(Reports::All().size(), 1u);
    EXPECT_EQ(Reports::All()[0].text, "Failed to open ID file");
    EXPECT_NE(Reports::ReadFile(engine::EngineLogPath()).find("idfile line"), std::string::npos);
    db.Close();
}

TEST_F(IdentityDatabaseTest, AMachineNameTooLongIsLoggedCutAndWrittenBack) {
    const std::string name45(45, 'M');
    Sql("INSERT INTO MachineID (ID, Name, \"IP Address\", \"MAC Vendor\", \"MAC Adapter\", "
        "\"IPX Network\", \"Last User\") VALUES (1, \"" + name45 + "\", 0, 0, 0, 0, 0)");
    engine::EngineDatabase db;
    ASSERT_TRUE(db.Open("VTLDBASE", nullptr, false));
    EXPECT_NE(Reports::ReadFile(engine::EngineLogPath()).find("Database corrupt"),
              std::string::npos);
    EXPECT_EQ(Sql("SELECT Name, Source FROM MachineID WHERE ID = 1"), std::string(39, 'M') + "|0\n");
    db.Close();
}

}  // namespace
}  // namespace engine_test
