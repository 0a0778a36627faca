// Batched writes seen from the same engine and from other processes: the sqlite3 tool reading
// and writing the file while a batch is open, and a writer killed in the middle of a batch.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/runtime/fake_clock.h"
#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;
using dao_test::TempDir;
using platform::runtime::FakeClock;
using platform::runtime::ScopedClock;

namespace {

class DaoBatch : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = dao_test::Sqlite3Tool();
        if (tool_.empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
        EngineOptions options;
        options.batch_rows = 5;
        options.batch_ms = 1000;
        engine_ = std::make_unique<Engine>(options);
        db_ = dao_test::MakePeopleDatabase(*engine_, file_);
        ASSERT_EQ(db_->OpenRecordset("People", kOpenTable, 9, kLockPessimistic, &append_), kOk);
    }

    // What the sqlite3 tool prints for a statement on the file.
    std::string Tool(const std::string& sql) {
        std::string out;
        EXPECT_EQ(dao_test::Run({tool_, "-cmd", ".timeout 30000", file_, sql}, &out), 0) << out;
        return out;
    }
    int CountThroughQuery() {
        std::shared_ptr<Recordset> rs;
        EXPECT_EQ(db_->OpenRecordset("SELECT count(*) AS n FROM People", kOpenForwardOnly, 0,
                                     kLockReadOnly, &rs),
                  kOk);
        std::shared_ptr<Fields> fields;
        rs->GetFields(&fields);
        std::shared_ptr<Field> f;
        fields->Item(Variant::I4(0), &f);
        Variant v;
        f->GetValue(&v);
        return v.AsInt();
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    ScopedClock scoped_{clock_};
    TempDir dir_;
    std::string file_ = dir_.File("VTLDBASE.MDB");
    std::string tool_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Database> db_;
    std::shared_ptr<Recordset> append_;
};

TEST_F(DaoBatch, BatchCommitsWhenFullOrOldAndOthersSeeOnlyCommittedRows) {
    for (int id = 1; id <= 6; ++id) dao_test::AddPerson(*append_, id, "p", 1);
    EXPECT_EQ(Tool("SELECT count(*) FROM People;"), "5\n");  // the full batch, not the open one
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(1000);
    // The flusher commits once the clock passed the batch's age; the tool then sees row 6.
    std::string seen;
    for (int i = 0; i < 500 && seen != "6\n"; ++i) {
        seen = Tool("SELECT count(*) FROM People;");
        if (seen != "6\n") std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, "6\n");
}

TEST_F(DaoBatch, ReportQuerySeesTheOpenBatch) {
    for (int id = 1; id <= 3; ++id) dao_test::AddPerson(*append_, id, "p", 1);
    EXPECT_EQ(CountThroughQuery(), 3);
    EXPECT_EQ(Tool("SELECT count(*) FROM People;"), "3\n");  // the query committed the batch
}

TEST_F(DaoBatch, OtherWriterWaitsForTheOpenBatchAndGetsIn) {
    for (int id = 1; id <= 3; ++id) dao_test::AddPerson(*append_, id, "p", 1);
    dao_test::Child writer = dao_test::Spawn(
        {tool_, "-cmd", ".timeout 60000", file_,
         "INSERT INTO People (ID, Name, Age) VALUES (100, 'tool', 7);"});
    // Give the tool time to meet the open batch; it cannot finish before the batch commits.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(1000);
    EXPECT_EQ(dao_test::Wait(writer), 0);
    EXPECT_EQ(CountThroughQuery(), 4);
    EXPECT_EQ(Tool("SELECT Name FROM People WHERE ID = 100;"), "tool\n");
}

TEST_F(DaoBatch, ToolReadsTextAsUtf8) {
    dao_test::AddPerson(*append_, 1, "caf\xE9 \x80", 1);
    ASSERT_EQ(db_->Flush(), kOk);
    EXPECT_EQ(Tool("SELECT Name, hex(Name) FROM People;"), "caf\xC3\xA9 \xE2\x82\xAC|636166C3A920E282AC\n");
    EXPECT_EQ(Tool("SELECT SQL FROM VtlQueryDefs WHERE Name = 'PeopleByAge';").substr(0, 33),
              "PARAMETERS Low Short, High Long;\n");
}

TEST_F(DaoBatch, CopyHoldsEveryCommittedRowAlsoThoseStillInTheWalFile) {
    for (int id = 1; id <= 6; ++id) dao_test::AddPerson(*append_, id, "p", 1);
    // Five rows committed, into the -wal file; the sixth in the open batch.
    ASSERT_GT(dao_test::FileSize(file_ + "-wal"), 0u);
    const std::string copy = dir_.File("COPY.MDB");
    ASSERT_EQ(CopyDatabaseFile(file_, copy, false), kOk);
    std::string out;
    ASSERT_EQ(dao_test::Run({tool_, copy, "SELECT count(*) FROM People; PRAGMA integrity_check;"},
                            &out),
              0);
    EXPECT_EQ(out, "5\nok\n");

    // An existing target is kept unless it is to be replaced.
    EXPECT_EQ(CopyDatabaseFile(file_, copy, false), kDatabaseExists);
    ASSERT_EQ(db_->Flush(), kOk);
    ASSERT_EQ(dao_test::Run({tool_, copy, "SELECT count(*) FROM People;"}, &out), 0);
    EXPECT_EQ(out, "5\n");
    ASSERT_EQ(CopyDatabaseFile(file_, copy, true), kOk);
    ASSERT_EQ(dao_test::Run({tool_, copy, "SELECT count(*) FROM People;"}, &out), 0);
    EXPECT_EQ(out, "6\n");

    EXPECT_EQ(CopyDatabaseFile(dir_.File("NONE.MDB"), dir_.File("NONE2.MDB"), false),
              kFileNotFound);
    // Nothing is left beside the files but the source's own.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"COPY.MDB", "VTLDBASE.MDB", "VTLDBASE.MDB-shm",
                                               "VTLDBASE.MDB-wal"}));
}

TEST(DaoCrash, KilledWriterLeavesCommittedBatches) {
    TempDir dir;
    const std::string file = dir.File("VTLDBASE.MDB");
    dao_test::Child writer =
        dao_test::Spawn({dao_test::BesideTest("dao_crash_writer"), file, "3", "10", "7"});
    EXPECT_EQ(dao_test::ReadLine(writer), "committed 30");
    EXPECT_EQ(dao_test::ReadLine(writer), "open");
    ::kill(writer.pid, SIGKILL);
    EXPECT_EQ(dao_test::Wait(writer), 128 + SIGKILL);

    Engine engine;
    std::shared_ptr<Database> db;
    ASSERT_EQ(engine.OpenDatabase(file, false, false, "", &db), kOk);
    std::shared_ptr<Recordset> rs;
    ASSERT_EQ(db->OpenRecordset("SELECT count(*), min(Time), max(Time) FROM Log", kOpenForwardOnly,
                                0, kLockReadOnly, &rs),
              kOk);
    std::shared_ptr<Fields> fields;
    rs->GetFields(&fields);
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<Field> f;
        fields->Item(Variant::I4(i), &f);
        Variant v;
        f->GetValue(&v);
        got.push_back(v.AsInt());
    }
    EXPECT_EQ(got, (std::vector<int>{30, 0, 29}));
    db->Close();
    if (!dao_test::Sqlite3Tool().empty()) {
        std::string out;
        EXPECT_EQ(dao_test::Run({dao_test::Sqlite3Tool(), file, "PRAGMA integrity_check;"}, &out), 0);
        EXPECT_EQ(out, "ok\n");
    }
}

}  // namespace
