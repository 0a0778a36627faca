// The database object inside the engine: what its open reports to the host, the order of its
// close, the daily expiry and the database reset, and the seams the start and the resolving loop
// reach it through.

#include "engine/storage/engine_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/user_groups/address_order.h"
#include "engine/accesslog/access_log_seam.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/identity/identity_tables.h"
#include "engine/netmap/network_map_table_seam.h"
#include "engine/ratings/ratings_files_seam.h"
#include "engine/services/profile_numbers.h"
#include "engine/services/rating_update.h"
#include "engine/storage/engine_database_seam.h"
#include "engine/storage/id_table_file.h"
#include "engine/storage/memory_id_table_file.h"
#include "platform/dao/dao.h"
#include "platform/profile/profile.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/storage/stats_test_support.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine_test {
namespace {

constexpr char kUnsupportedVersion[] = "Unsupported database version";
constexpr char kInvalidFile[] = "Invalid Database File";
constexpr char kCannotRead[] =
    "Vantrel cannot read your database files. Please delete your database files (vtldbase.vr*), "
    "and restart Vantrel.";

class EngineDatabaseTest : public EngineTest {
protected:
    EngineDatabaseTest() { with_database_ = false; }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());
        program_dir_ = root().ProgramDir();
        engine::RegisterStatusCallback(&Reports::Callback);
        Reports::Clear();
        SetNow(Local(2001, 6, 12, 10, 7));
        tables_.Add(connections_);
        ASSERT_TRUE(connections_.Init(16));
        db_.AttachTables(&tables_, &connections_);
        db_.SetFreeSpaceSource([](uint64_t*) { return false; });
        // These tests are about the open's steps, not the identity rows: in-memory tables.
        engine::IDTableFileSeam() = engine::MemoryIDTableFileCalls();
    }

    void TearDown() override {
        engine::AccessLogSeam() = access_log_;
        engine::RatingsFilesSeam() = ratings_;
        engine::NetworkMapTableSeam() = network_map_;
        engine::IDTableFileSeam() = id_table_files_;
        // A ratings update an expiry started ends before the machine root goes.
        engine::StopEvent().Set();
        engine::StopRatingUpdate();
        engine::StopEvent().Reset();
        engine::ResetIdentities();
        EngineTest::TearDown();
    }

    void SetNow(DBTime t) {
        clock_->SetSystemTime(platform::runtime::UnixSecondsToFileTime(t));
        engine::ForgetTimeNow();
    }

    std::string ProgramFile(const std::string& name) const { return program_dir_ + "/" + name; }
    std::string Stats() const { return test_support::ReadFile(ProgramFile("VTLDBASE.VR")); }
    void WriteStats(const std::string& bytes) {
        root().WriteProgramFile("VTLDBASE.VR", bytes);
    }

    // VTLDBASE.MDB with the machine table as the database tools make it, without Source.
    void MakeMachineTable() {
        engine::DaoEngine dao;
        ASSERT_TRUE(dao.Create());
        engine::DaoDatabase database;
        ASSERT_TRUE(dao.OpenDatabase(database, ProgramFile("VTLDBASE.MDB"), false, false, nullptr));
        engine::DaoTableDef table;
        ASSERT_EQ(database.CreateTableDef("MachineID", 0, nullptr, nullptr, table),
                  platform::dao::kOk);
        ASSERT_TRUE(table.AddField("ID", platform::dao::kDbLong, -1));
        ASSERT_TRUE(table.AddField("Name", platform::dao::kDbText, 40));
        std::shared_ptr<platform::dao::TableDefs> defs;
        ASSERT_EQ(database->GetTableDefs(&defs), platform::dao::kOk);
        ASSERT_EQ(defs->Append(std::shared_ptr<platform::dao::TableDef>(table.get(),
                                                                         [t = table](auto*) {})),
                  platform::dao::kOk);
        database.Close();
    }

    bool MachineTableHasSource() {
        engine::DaoEngine dao;
        engine::DaoDatabase database;
        if (!dao.Create() ||
            !dao.OpenDatabase(database, ProgramFile("VTLDBASE.MDB"), false, true, nullptr)) {
            return false;
        }
        std::shared_ptr<platform::dao::TableDefs> defs;
        std::shared_ptr<platform::dao::TableDef> machines;
        std::shared_ptr<platform::dao::Fields> fields;
        const bool found = database->GetTableDefs(&defs) == platform::dao::kOk &&
                           defs->Item("MachineID", &machines) == platform::dao::kOk &&
                           machines->GetFields(&fields) == platform::dao::kOk &&
                           fields->Find("Source") != nullptr;
        database.Close();
        return found;
    }

    std::string program_dir_;
    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped_clock_{clock_};
    ScopedTimeZone zone_{kTestZone};
    engine::ConnectionTable connections_;
    engine::ConnectionTableList tables_;
    engine::EngineDatabase db_;
    const engine::AccessLogCalls access_log_ = engine::AccessLogSeam();
    const engine::RatingsFilesCalls ratings_ = engine::RatingsFilesSeam();
    const engine::NetworkMapTableCalls network_map_ = engine::NetworkMapTableSeam();
    const engine::IDTableFileCalls id_table_files_ = engine::IDTableFileSeam();
};

TEST_F(EngineDatabaseTest, StatisticsFileOfAnotherVersionOrMagicIsOneFatalReport) {
    std::string version3 = HeaderBytes();
    version3[14] = '3';
    std::string other_magic = HeaderBytes();
    other_magic.replace(0, 8, "VTLRINFO");
    struct Case {
        const char* what;
        std::string bytes;
        const char* first;
    };
    const Case cases[] = {
        {"short header", HeaderBytes().substr(0, 20), kUnsupportedVersion},
        {"version 3", version3, kUnsupportedVersion},
        {"another magic", other_magic, kInvalidFile},
    };
    for (const Case& c : cases) {
        Reports::Clear();
        WriteStats(c.bytes);
        engine::EngineDatabase db;
        EXPECT_FALSE(db.Open("VTLDBASE", nullptr, false)) << c.what;
        const std::vector<Report> reports = Reports::All();
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0].type, NotifyFatal) << c.what;
        EXPECT_EQ(reports[0].text, std::string(c.first) + " " + kCannotRead) << c.what;
        EXPECT_EQ(Stats(), c.bytes) << c.what;
        db.Close();
    }
}

TEST_F(EngineDatabaseTest, EmptyFileInReadOnlyModeWarnsAndTheOpenGoesOn) {
    WriteStats("");
    std::vector<std::string> notes;
    engine::AccessLogSeam().PrepareAccessLog = [&](engine::DaoDatabase&, bool read_only) {
        notes.push_back(read_only ? "access log read-only" : "access log");
        return true;
    };
    EXPECT_TRUE(db_.Open("VTLDBASE", nullptr, true));
    const std::vector<Report> reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, NotifyWarning);
    EXPECT_EQ(reports[0].text, "Database is empty.");
    EXPECT_EQ(notes, (std::vector<std::string>{"access log read-only"}));
    EXPECT_EQ(Stats(), "");
    db_.Close();
    EXPECT_EQ(Stats(), "") << "a read-only close writes nothing";
}

TEST_F(EngineDatabaseTest, OpenMakesTheFilesAndPreparesTheTablesInOrder) {
    MakeMachineTable();
    std::vector<std::string> notes;
    engine::RatingsFilesSeam().LoadRatingsFiles = [&](const std::string&) {
        notes.push_back("ratings");
        return true;
    };
    engine::IDTableFileSeam().RemoteFile = [&](const std::string& directory) {
        notes.push_back(directory == program_dir_ ? "identity tables" : "identity tables elsewhere");
        return std::make_unique<engine::MemoryIDTableFile<engine::RemoteRecord>>();
    };
    engine::AccessLogSeam().PrepareAccessLog = [&](engine::DaoDatabase& database, bool) {
        notes.push_back(database.IsEmpty() ? "access log without database" : "access log");
        return true;
    };
    engine::NetworkMapTableSeam().Enabled = [] { return true; };
    engine::NetworkMapTableSeam().OpenNetworkMapTable = [&](engine::DaoDatabase&, bool) {
        notes.push_back("network map");
        return true;
    };
    ASSERT_TRUE(db_.Open("VTLDBASE", nullptr, false));
    EXPECT_TRUE(Reports::All().empty());
    EXPECT_EQ(notes, (std::vector<std::string>{"ratings", "identity tables", "access log",
                                               "network map"}));
    // A first start gets its broadcast machine.
    EXPECT_EQ(engine::Identities().GetMachineIDCount(), 1u);
    EXPECT_EQ(Stats(), HeaderBytes());
    db_.Close();
    EXPECT_TRUE(MachineTableHasSource());
}

TEST_F(EngineDatabaseTest, FailuresOfTheLaterStepsFailTheOpen) {
    engine::RatingsFilesSeam().LoadRatingsFiles = [](const std::string&) { return false; };
    bool prepared = false;
    engine::AccessLogSeam().PrepareAccessLog = [&](engine::DaoDatabase&, bool) {
        prepared = true;
        return true;
    };
    EXPECT_FALSE(db_.Open("VTLDBASE", nullptr, false));
    ASSERT_EQ(Reports::All().size(), 1u);
    EXPECT_EQ(Reports::All()[0].text, "Unable to load ratings file.");
    EXPECT_EQ(Reports::All()[0].type, NotifyFatal);
    EXPECT_FALSE(prepared);
    db_.Close();

    engine::RatingsFilesSeam() = ratings_;
    Reports::Clear();
    engine::IDTableFileSeam().MachineFile = [](const std::string&) {
        return std::unique_ptr<engine::MachineIDTableFile>();
    };
    engine::EngineDatabase without_ids;
    EXPECT_FALSE(without_ids.Open("VTLDBASE", nullptr, false));
    ASSERT_EQ(Reports::All().size(), 1u);
    EXPECT_EQ(Reports::All()[0].text, "Failed to open ID file");
    EXPECT_FALSE(prepared);
    without_ids.Close();

    engine::IDTableFileSeam() = engine::MemoryIDTableFileCalls();
    engine::AccessLogSeam().PrepareAccessLog = [](engine::DaoDatabase&, bool) { return false; };
    engine::EngineDatabase again;
    EXPECT_FALSE(again.Open("VTLDBASE", nullptr, false));
    again.Close();

    engine::AccessLogSeam() = access_log_;
    engine::NetworkMapTableSeam().Enabled = [] { return true; };
    engine::NetworkMapTableSeam().OpenNetworkMapTable = [](engine::DaoDatabase&, bool) {
        return false;
    };
    engine::EngineDatabase third;
    EXPECT_FALSE(third.Open("VTLDBASE", nullptr, false));
    third.Close();
}

TEST_F(EngineDatabaseTest, CloseWritesTheLastUpdateThenClosesFileRecordsetAndDatabase) {
    ASSERT_TRUE(db_.Open("VTLDBASE", nullptr, false));
    ASSERT_TRUE(db_.MarkStart(false));
    {
        engine::ConnectionKey key{};
        key.address1 = 0x0200000A;
        key.kind = 4;
        key.service_port = 80;
        engine::ConnectionTable::Locked t(connections_);
        engine::ConnectionEntry& e = t.entry(t.Insert(key));
        e.id1 = 0x10002;
        e.id2 = 0x80000003;
        e.volume1 = 500;
        e.flags = 0x20000;
    }
    bool file_closed = false;
    bool database_open = false;
    engine::AccessLogSeam().CloseAccessLogRecordset = [&] {
        file_closed = !db_.IsOpen();
        database_open = !db_.database().IsEmpty();
    };
    db_.Close();
    EXPECT_TRUE(file_closed);
    EXPECT_TRUE(database_open);
    EXPECT_TRUE(db_.database().IsEmpty());
    const DBTime slice = Local(2001, 6, 12, 10, 0);
    EXPECT_EQ(Stats(), HeaderBytes() + EventBytes(1, slice) +
                           RecordBytes(0x10002, 0x80000003, 500, 0, slice, 4, 80) +
                           EventBytes(2, slice));
}

TEST_F(EngineDatabaseTest, ExpiryRunsItsStepsInOrder) {
    // Records of three days at 09:01; at 10:07 an expiry of one day keeps the last.
    std::string bytes = HeaderBytes();
    for (int day = 10; day <= 12; ++day) {
        bytes += RecordBytes(5, 7, 100, 0, Local(2001, 6, day, 9, 1), 4, 80);
    }
    WriteStats(bytes);
    root().WriteProgramFile("vtldata.dbg", "yesterday's trace");
    engine::Settings().NetworkMapExpire = 12;
    ASSERT_TRUE(db_.Open("VTLDBASE", nullptr, false));
    db_.SetLimits(1, -2);
    db_.Trim(0, -2);  // the first pass, as at the start

    // A ratings update is due and enabled, with no server named: the update the expiry starts
    // fails its first attempt without sending anything and then waits on the stop event, so it
    // is still running when the purge comes.
    ASSERT_TRUE(engine::WriteProfileLong("Ratings", "Enable Updates", 1));
    engine::Settings().RatingsNextUpdate = 1;
    engine::StopEvent().Reset();
    ASSERT_FALSE(engine::RatingUpdateRunning());

    std::vector<std::string> notes;
    engine::NetworkMapTableSeam().Purge = [&](int days) {
        notes.push_back(std::string(engine::RatingUpdateRunning() ? "update running, " : "") +
                        "purge " + std::to_string(days) + " days with " +
                        std::to_string(Stats().size()) + " bytes");
        return true;
    };
    db_.RunExpiry();
    EXPECT_EQ(notes, (std::vector<std::string>{"update running, purge 12 days with 104 bytes"}));
    engine::StopEvent().Set();
    engine::StopRatingUpdate();
    engine::StopEvent().Reset();
    EXPECT_FALSE(engine::RatingUpdateRunning());
    EXPECT_EQ(test_support::ReadFile(ProgramFile("vtldata.dbg")), "");

    // An expiry of 0 days or less keeps everything.
    db_.SetLimits(0, -2);
    db_.RunExpiry();
    db_.SetLimits(-3, -2);
    db_.RunExpiry();
    EXPECT_EQ(Stats().size(), 104u);
    db_.Close();
}

TEST_F(EngineDatabaseTest, DatabaseResetWritesLastResetBeforeTellingTheHost) {
    const DBTime now = Local(2001, 6, 12, 23, 59, 5);
    SetNow(now);
    std::string last_reset_seen;
    Reports::OnReport([&](const Report&) {
        last_reset_seen =
            platform::profile::Profile(engine::Settings().SettingsFile).GetString("Database",
                                                                                  "LastReset");
    });
    EXPECT_TRUE(engine::StartDatabaseReset());
    const std::vector<Report> reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, NotifyResetDue);
    EXPECT_EQ(reports[0].text, root().ProgramDir());
    EXPECT_EQ(last_reset_seen, std::to_string(now));
}

TEST_F(EngineDatabaseTest, EngineSeamsReachTheEngineDatabase) {
    const engine::EngineDatabaseCalls calls = engine::DefaultEngineDatabaseCalls();
    calls.SetLimits(0, -1);
    ASSERT_TRUE(calls.Open("VTLDBASE", false));
    calls.RunExpiry();
    ASSERT_TRUE(calls.MarkStart(false));
    const DBTime slice = Local(2001, 6, 12, 10, 0);
    ASSERT_TRUE(calls.Update(slice, false));
    calls.Close();
    EXPECT_EQ(Stats(), HeaderBytes() + EventBytes(1, slice) + EventBytes(2, slice));
}

TEST_F(EngineDatabaseTest, EngineUpdateLeavesOutTheExcludedAddressesOfTheSettings) {
    // The list is read at its first use, so the settings written now are the ones in force.
    root().WriteSettings("[VTLDATA]\r\nExclude=10.0.0.9;\r\n");
    const uint32_t kept = user_groups::StoredAddress(10, 0, 0, 2);
    const uint32_t excluded = user_groups::StoredAddress(10, 0, 0, 9);
    const engine::EngineDatabaseCalls calls = engine::DefaultEngineDatabaseCalls();
    calls.SetLimits(0, -1);
    ASSERT_TRUE(calls.Open("VTLDBASE", false));
    ASSERT_TRUE(calls.MarkStart(false));
    // The engine's start allocates its tables; this one is enough for the two connections.
    if (engine::Tables().connections().capacity() == 0) {
        ASSERT_TRUE(engine::Tables().connections().Init(16));
    }
    {
        engine::ConnectionTable::Locked t(engine::Tables().connections());
        for (const uint32_t address : {kept, excluded}) {
            engine::ConnectionKey key{};
            key.address1 = address;
            key.kind = 4;
            key.service_port = 80;
            engine::ConnectionEntry& e = t.entry(t.Insert(key));
            e.id1 = address == kept ? 0x10002 : 0x10009;
            e.id2 = 0x80000003;
            e.volume1 = 500;
            e.flags = 0x20000;
        }
    }
    const DBTime slice = Local(2001, 6, 12, 10, 0);
    ASSERT_TRUE(calls.Update(slice, false));
    calls.Close();
    EXPECT_EQ(Stats(), HeaderBytes() + EventBytes(1, slice) +
                           RecordBytes(0x10002, 0x80000003, 500, 0, slice, 4, 80) +
                           EventBytes(2, slice));
}

}  // namespace
}  // namespace engine_test
