// A commit that fails because the disk is full (a file-size limit on this process): the failure
// is logged at that commit with the number of rows it held, the callers whose rows it held and
// the next caller see no error, and the rows are in the table after the next good batch.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/fake_clock.h"
#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;
using dao_test::TempDir;
using platform::runtime::FakeClock;
using platform::runtime::ScopedClock;

namespace {

class DaoFailedCommit : public ::testing::Test {
protected:
    // `options` 9 opens the table to append only, as the access log is; 0 to edit as well.
    void Open(std::size_t kept_rows, int options = 9) {
        EngineOptions engine_options;
        engine_options.batch_rows = 5;
        engine_options.batch_ms = 1000;  // the clock stands still: full batches and flushes commit
        engine_options.kept_rows = kept_rows;
        engine_ = std::make_unique<Engine>(engine_options);
        db_ = dao_test::MakePeopleDatabase(*engine_, file_);
        ASSERT_EQ(db_->OpenRecordset("People", kOpenTable, options, kLockPessimistic, &people_),
                  kOk);
        ASSERT_EQ(people_->PutIndex("ID"), kOk);
    }

    // No file of this process may grow: the next commit cannot append to the write-ahead log.
    std::unique_ptr<dao_test::FileSizeLimit> FullDisk() {
        return std::make_unique<dao_test::FileSizeLimit>(dao_test::FileSize(file_ + "-wal"));
    }

    // Every row as (ID, Name), in rowid order, through a report query.
    std::vector<std::pair<int, std::string>> Rows() {
        std::vector<std::pair<int, std::string>> rows;
        std::shared_ptr<Recordset> rs;
        EXPECT_EQ(db_->OpenRecordset("SELECT ID, Name FROM People ORDER BY rowid",
                                     kOpenForwardOnly, 0, kLockReadOnly, &rs),
                  kOk);
        if (!rs) return rows;
        std::shared_ptr<Fields> fields;
        rs->GetFields(&fields);
        bool eof = false;
        while (rs->IsEOF(&eof) == kOk && !eof) {
            std::shared_ptr<Field> id;
            std::shared_ptr<Field> name;
            fields->Item(Variant::I4(0), &id);
            fields->Item(Variant::I4(1), &name);
            Variant v;
            Variant n;
            id->GetValue(&v);
            name->GetValue(&n);
            rows.emplace_back(v.AsInt(), n.IsNull() ? "" : n.AsText());
            EXPECT_EQ(rs->MoveNext(), kOk);
        }
        return rows;
    }

    void Rename(int id, const std::string& name) {
        ASSERT_EQ(people_->Seek("=", {Variant::I4(id)}), kOk);
        std::shared_ptr<Fields> fields;
        people_->GetFields(&fields);
        std::shared_ptr<Field> f;
        ASSERT_EQ(people_->Edit(), kOk);
        ASSERT_EQ(fields->Item(Variant::I4(1), &f), kOk);
        ASSERT_EQ(f->PutValue(Variant::Text(name)), kOk);
        ASSERT_EQ(people_->Update(), kOk);
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    ScopedClock scoped_{clock_};
    dao_test::CapturedLog log_;
    TempDir dir_;
    std::string file_ = dir_.File("VTLDBASE.MDB");
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Database> db_;
    std::shared_ptr<Recordset> people_;
};

TEST_F(DaoFailedCommit, FullBatchThatCannotCommitIsLoggedAndWrittenWithTheNextBatch) {
    Open(10000);
    for (int id = 1; id <= 4; ++id) dao_test::AddPerson(*people_, id, "p", 1);
    {
        auto full = FullDisk();
        // The fifth row fills the batch; its commit fails, but this row was written as far as
        // its caller can tell, and the failure is logged right here with the batch's rows.
        dao_test::AddPerson(*people_, 5, "p", 1);
        const auto failed = log_.Find("a batch of 5 rows could not be committed");
        ASSERT_EQ(failed.size(), 1u) << testing::PrintToString(log_.Lines());
        EXPECT_NE(failed[0].find("VTLDBASE.MDB"), std::string::npos) << failed[0];
    }
    // The next caller is not blamed: its row joins the kept rows in the next batch.
    dao_test::AddPerson(*people_, 6, "p", 1);
    EXPECT_EQ(db_->Flush(), kOk);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "p"}, {2, "p"}, {3, "p"}, {4, "p"}, {5, "p"}, {6, "p"}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(log_.Lines().size(), 1u) << testing::PrintToString(log_.Lines());
}

TEST_F(DaoFailedCommit, KeptEditsAndDeletesFindTheRowsOfTheirBatchAgain) {
    Open(10000, 0);
    dao_test::AddPerson(*people_, 1, "kept", 1);
    ASSERT_EQ(db_->Flush(), kOk);
    dao_test::AddPerson(*people_, 2, "new", 1);
    Rename(2, "renamed");  // an edit of a row inserted in the same batch, by its rowid
    ASSERT_EQ(people_->Seek("=", {Variant::I4(1)}), kOk);
    ASSERT_EQ(people_->Delete(), kOk);
    {
        auto full = FullDisk();
        // A flush is a commit its caller asked for: it hears that it failed.
        EXPECT_NE(db_->Flush(), kOk);
        EXPECT_EQ(log_.Find("a batch of 3 rows could not be committed").size(), 1u)
            << testing::PrintToString(log_.Lines());
    }
    dao_test::AddPerson(*people_, 3, "later", 1);
    EXPECT_EQ(db_->Flush(), kOk);
    const std::vector<std::pair<int, std::string>> expected = {{2, "renamed"}, {3, "later"}};
    EXPECT_EQ(Rows(), expected);
}

TEST_F(DaoFailedCommit, RowsBeyondTheKeptLimitAreLoggedAsLost) {
    Open(3);
    for (int id = 1; id <= 4; ++id) dao_test::AddPerson(*people_, id, "p", 1);
    {
        auto full = FullDisk();
        dao_test::AddPerson(*people_, 5, "p", 1);
    }
    EXPECT_EQ(log_.Find("a batch of 5 rows could not be committed").size(), 1u);
    EXPECT_EQ(log_.Find("2 rows of failed batches are lost").size(), 1u)
        << testing::PrintToString(log_.Lines());
    EXPECT_EQ(db_->Flush(), kOk);
    EXPECT_TRUE(Rows().empty());  // nothing new was written: the kept rows wait for a batch
    dao_test::AddPerson(*people_, 6, "p", 1);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "p"}, {2, "p"}, {3, "p"}, {6, "p"}};
    EXPECT_EQ(Rows(), expected);
}

TEST_F(DaoFailedCommit, KeptRowsAreWrittenAtCloseWhenNoBatchFollows) {
    Open(10000);
    dao_test::AddPerson(*people_, 1, "p", 1);
    {
        auto full = FullDisk();
        EXPECT_NE(db_->Flush(), kOk);
    }
    people_.reset();
    ASSERT_EQ(db_->Close(), kOk);
    ASSERT_EQ(engine_->OpenDatabase(file_, false, false, "", &db_),
              kOk);
    const std::vector<std::pair<int, std::string>> expected = {{1, "p"}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_TRUE(log_.Find("lost").empty()) << testing::PrintToString(log_.Lines());
}

}  // namespace
