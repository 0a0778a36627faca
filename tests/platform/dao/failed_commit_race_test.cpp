// Appenders on several threads while the disk fills up and frees again, and the flusher commits
// by age on its own thread: every row whose write was reported done is in the table at the end,
// once, however many commits failed on the way.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;

namespace {

constexpr int kAppenders = 3;
constexpr int kFullRounds = 3;

// Waits (without a fixed sleep) until `done` holds; false after a generous deadline.
template <typename Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(DaoFailedCommitRace, AppendersWhileCommitsFailKeepEveryReportedRow) {
    dao_test::CapturedLog log;
    dao_test::TempDir dir;
    const std::string file = dir.File("VTLDBASE.MDB");
    EngineOptions options;
    options.batch_rows = 25;
    options.batch_ms = 2;
    Engine engine(options);
    auto db = dao_test::MakePeopleDatabase(engine, file);

    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::vector<std::vector<int>> done(kAppenders);
    std::vector<std::thread> threads;
    for (int a = 0; a < kAppenders; ++a) {
        threads.emplace_back([&, a] {
            std::shared_ptr<Recordset> rs;
            ASSERT_EQ(db->OpenRecordset("People", kOpenTable, 9, kLockPessimistic, &rs), kOk);
            for (int i = 1; writing.load(); ++i) {
                const int id = a * 1000000 + i;
                dao_test::AddPerson(*rs, id, "p", a);
                if (::testing::Test::HasFatalFailure()) return;
                done[static_cast<std::size_t>(a)].push_back(id);
                written.fetch_add(1);
            }
        });
    }
    for (int round = 1; round <= kFullRounds; ++round) {
        {
            dao_test::FileSizeLimit full(dao_test::FileSize(file + "-wal"));
            EXPECT_TRUE(WaitFor([&] {
                return log.Find("could not be committed").size() >= static_cast<std::size_t>(round);
            })) << "no commit failed in round " << round;
        }
        const int before = written.load();
        EXPECT_TRUE(WaitFor([&] { return written.load() >= before + 100; }));
    }
    writing = false;
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(db->Flush(), kOk);

    std::set<int> expected;
    for (const auto& ids : done) expected.insert(ids.begin(), ids.end());
    std::multiset<int> found;
    std::shared_ptr<Recordset> rs;
    ASSERT_EQ(db->OpenRecordset("SELECT ID FROM People", kOpenForwardOnly, 0, kLockReadOnly, &rs),
              kOk);
    std::shared_ptr<Fields> fields;
    rs->GetFields(&fields);
    bool eof = false;
    while (rs->IsEOF(&eof) == kOk && !eof) {
        std::shared_ptr<Field> f;
        fields->Item(Variant::I4(0), &f);
        Variant v;
        f->GetValue(&v);
        found.insert(v.AsInt());
        ASSERT_EQ(rs->MoveNext(), kOk);
    }
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(std::equal(found.begin(), found.end(), expected.begin(), expected.end()));
    EXPECT_TRUE(log.Find("lost").empty()) << testing::PrintToString(log.Find("lost"));
}

}  // namespace
