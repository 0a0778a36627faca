// Appends and identity writes from several threads, each under its caller's lock as the engine
// does, while report queries run on other threads over the same database. No query may see a
// row twice or half written, and a final query finds every row.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "tests/platform/dao/dao_test_support.h"

using namespace platform::dao;

namespace {

constexpr int kAppenders = 3;
constexpr int kRowsEach = 150;
constexpr int kIdentityWriters = 2;
constexpr int kIdentitiesEach = 40;

void MakeLog(Database& db) {
    std::shared_ptr<TableDef> table;
    ASSERT_EQ(db.CreateTableDef("AccessLog", 0, "", "", &table), kOk);
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    for (auto [name, type] : {std::pair{"Time", kDbLong}, {"Volume", kDbLong}, {"URL", kDbText}}) {
        std::shared_ptr<Field> f;
        ASSERT_EQ(table->CreateField(name, type, Variant::Error(kParamNotFound), &f), kOk);
        ASSERT_EQ(fields->Append(f), kOk);
    }
    std::shared_ptr<TableDefs> defs;
    db.GetTableDefs(&defs);
    ASSERT_EQ(defs->Append(table), kOk);
}

Variant Get(Fields& fields, int i) {
    std::shared_ptr<Field> f;
    fields.Item(Variant::I4(i), &f);
    Variant v;
    f->GetValue(&v);
    return v;
}

void Set(Fields& fields, int i, const Variant& v) {
    std::shared_ptr<Field> f;
    fields.Item(Variant::I4(i), &f);
    ASSERT_EQ(f->PutValue(v), kOk);
}

// Reads the whole log; fails the test on a row seen twice or with columns that disagree.
int ReadLog(Database& db) {
    std::shared_ptr<Recordset> rs;
    if (db.OpenRecordset("SELECT * FROM AccessLog ORDER BY Time", kOpenForwardOnly, 0,
                         kLockReadOnly, &rs) != kOk) {
        ADD_FAILURE() << "query failed";
        return -1;
    }
    std::shared_ptr<Fields> fields;
    rs->GetFields(&fields);
    std::set<int> seen;
    bool eof = false;
    while (rs->IsEOF(&eof) == kOk && !eof) {
        const int time = Get(*fields, 0).AsInt();
        EXPECT_TRUE(seen.insert(time).second) << "row " << time << " seen twice";
        EXPECT_EQ(Get(*fields, 1), Variant::I4(time * 3)) << "row " << time;
        EXPECT_EQ(Get(*fields, 2), Variant::Text("/u/" + std::to_string(time))) << "row " << time;
        EXPECT_EQ(rs->MoveNext(), kOk);
    }
    return static_cast<int>(seen.size());
}

TEST(DaoRace, WritersUnderTheirLocksAndConcurrentQueries) {
    dao_test::TempDir dir;
    EngineOptions options;
    options.batch_rows = 40;
    options.batch_ms = 5;
    Engine engine(options);
    auto db = dao_test::MakePeopleDatabase(engine, dir.File("VTLDBASE.MDB"));
    MakeLog(*db);

    // The one append recordset of the access log and its lock; the identity table's recordset
    // and its lock.
    std::shared_ptr<Recordset> log;
    ASSERT_EQ(db->OpenRecordset("AccessLog", kOpenTable, 9, kLockPessimistic, &log), kOk);
    std::shared_ptr<Fields> log_fields;
    log->GetFields(&log_fields);
    std::mutex log_lock;
    std::shared_ptr<Recordset> people;
    ASSERT_EQ(db->OpenRecordset("People", kOpenTable, 1, kLockPessimistic, &people), kOk);
    ASSERT_EQ(people->PutIndex("ID"), kOk);
    std::mutex people_lock;

    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int a = 0; a < kAppenders; ++a) {
        threads.emplace_back([&, a] {
            for (int i = 0; i < kRowsEach; ++i) {
                const int time = a * kRowsEach + i;
                std::lock_guard<std::mutex> lk(log_lock);
                ASSERT_EQ(log->AddNew(), kOk);
                Set(*log_fields, 0, Variant::I4(time));
                Set(*log_fields, 1, Variant::I4(time * 3));
                Set(*log_fields, 2, Variant::Text("/u/" + std::to_string(time)));
                ASSERT_EQ(log->Update(), kOk);
            }
        });
    }
    for (int w = 0; w < kIdentityWriters; ++w) {
        threads.emplace_back([&, w] {
            std::shared_ptr<Fields> fields;
            people->GetFields(&fields);
            for (int i = 1; i <= kIdentitiesEach; ++i) {
                const int id = w * 1000 + i;
                std::lock_guard<std::mutex> lk(people_lock);
                ASSERT_EQ(people->Seek("=", {Variant::I4(id)}), kOk);
                bool no_match = false;
                people->NoMatch(&no_match);
                ASSERT_TRUE(no_match);
                ASSERT_EQ(people->AddNew(), kOk);
                Set(*fields, 0, Variant::I4(id));
                Set(*fields, 1, Variant::Text("n" + std::to_string(id)));
                ASSERT_EQ(people->Update(), kOk);
                // Written rows are sought and read back at once.
                ASSERT_EQ(people->Seek("=", {Variant::I4(id)}), kOk);
                people->NoMatch(&no_match);
                ASSERT_FALSE(no_match);
                ASSERT_EQ(people->Edit(), kOk);
                Set(*fields, 2, Variant::I2(static_cast<std::int16_t>(i)));
                ASSERT_EQ(people->Update(), kOk);
                EXPECT_EQ(Get(*fields, 2), Variant::I2(static_cast<std::int16_t>(i)));
            }
        });
    }
    std::vector<std::thread> readers;
    std::atomic<int> queries{0};
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            int last = 0;
            while (writing.load()) {
                const int n = ReadLog(*db);
                EXPECT_GE(n, last);  // rows once seen stay seen
                last = n;
                ++queries;
            }
        });
    }
    for (auto& t : threads) t.join();
    writing = false;
    for (auto& t : readers) t.join();

    EXPECT_GT(queries.load(), 0);
    EXPECT_EQ(ReadLog(*db), kAppenders * kRowsEach);
    std::shared_ptr<Recordset> count;
    ASSERT_EQ(db->OpenRecordset("SELECT count(*) FROM People WHERE Age IS NOT NULL",
                                kOpenForwardOnly, 0, kLockReadOnly, &count),
              kOk);
    std::shared_ptr<Fields> fields;
    count->GetFields(&fields);
    EXPECT_EQ(Get(*fields, 0).AsInt(), kIdentityWriters * kIdentitiesEach);
}

}  // namespace
