// Appends the same access-log rows through the layer (the engine's append recordset, batches of
// 1,000 rows) and through plain SQLite (a prepared INSERT, a transaction per 1,000 rows, WAL,
// the same synchronous setting), and prints how much slower the layer is.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "platform/dao/dao.h"

using namespace platform::dao;

namespace {

constexpr int kRows = 20000;
constexpr int kBatch = 1000;

const char* const kColumns[] = {"Time",       "SrcUser",    "SrcMachine", "SrcRemote", "DestUser",
                                "DestMachine", "DestRemote", "URL",        "Volume",    "Duration",
                                "Type",       "Subtype"};
const int kTypes[] = {kDbLong, kDbInteger, kDbInteger, kDbLong, kDbInteger, kDbInteger,
                      kDbLong, kDbText,    kDbLong,    kDbLong, kDbInteger, kDbInteger};

std::string TempFile() {
    char tmpl[] = "/tmp/vtl_dao_bench_XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    return std::string(tmpl) + "/VTLDBASE.MDB";
}

std::string Url(int i) { return "/images/page" + std::to_string(i % 500) + ".gif?x=" + std::to_string(i); }

std::shared_ptr<Database> MakeDatabase(Engine& engine, const std::string& file) {
    std::shared_ptr<Database> db;
    engine.CreateDatabase(file, "", Variant::Error(kParamNotFound), &db);
    std::shared_ptr<TableDef> table;
    db->CreateTableDef("AccessLog", 0, "", "", &table);
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    for (int c = 0; c < 12; ++c) {
        std::shared_ptr<Field> f;
        table->CreateField(kColumns[c], kTypes[c], Variant::Error(kParamNotFound), &f);
        fields->Append(f);
    }
    std::shared_ptr<Index> index;
    table->CreateIndex("Time", &index);
    std::shared_ptr<IndexFields> index_fields;
    index->GetFields(&index_fields);
    std::shared_ptr<Field> time;
    fields->Item(Variant::Text("Time"), &time);
    index_fields->Append(time);
    std::shared_ptr<Indexes> indexes;
    table->GetIndexes(&indexes);
    indexes->Append(index);
    std::shared_ptr<TableDefs> defs;
    db->GetTableDefs(&defs);
    if (defs->Append(table) != kOk) std::abort();
    return db;
}

void ThroughLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = TempFile();
        EngineOptions options;
        options.batch_rows = kBatch;
        options.batch_ms = 3600 * 1000;
        Engine engine(options);
        auto db = MakeDatabase(engine, file);
        std::shared_ptr<Recordset> rs;
        db->OpenRecordset("AccessLog", kOpenTable, 9, kLockPessimistic, &rs);
        std::shared_ptr<Fields> fields;
        rs->GetFields(&fields);
        std::vector<std::shared_ptr<Field>> f(12);
        for (int c = 0; c < 12; ++c) fields->Item(Variant::I4(c), &f[static_cast<size_t>(c)]);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            f[0]->PutValue(Variant::I4(1000000 + i));
            f[1]->PutValue(Variant::I2(3));
            f[2]->PutValue(Variant::I2(static_cast<std::int16_t>(i % 200)));
            f[3]->PutValue(Variant::I4(0));
            f[4]->PutValue(Variant::I2(0));
            f[5]->PutValue(Variant::I2(0));
            f[6]->PutValue(Variant::I4(i % 1000));
            f[7]->PutValue(Variant::Text(Url(i)));
            f[8]->PutValue(Variant::I4(i * 7));
            f[9]->PutValue(Variant::I4(1));
            f[10]->PutValue(Variant::I2(4));
            f[11]->PutValue(Variant::I2(80));
            if (rs->Update() != kOk) std::abort();
        }
        db->Flush();
        state.PauseTiming();
        db->Close();
        std::filesystem::remove_all(std::filesystem::path(file).parent_path());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PlainSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = TempFile();
        {
            // The same file layout as the layer makes.
            Engine engine;
            MakeDatabase(engine, file)->Close();
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO AccessLog (Time, SrcUser, SrcMachine, SrcRemote, DestUser, "
                           "DestMachine, DestRemote, URL, Volume, Duration, Type, Subtype) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                           -1, &insert, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            if (i % kBatch == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int(insert, 1, 1000000 + i);
            sqlite3_bind_int(insert, 2, 3);
            sqlite3_bind_int(insert, 3, i % 200);
            sqlite3_bind_int(insert, 4, 0);
            sqlite3_bind_int(insert, 5, 0);
            sqlite3_bind_int(insert, 6, 0);
            sqlite3_bind_int(insert, 7, i % 1000);
            const std::string url = Url(i);
            sqlite3_bind_text(insert, 8, url.c_str(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 9, i * 7);
            sqlite3_bind_int(insert, 10, 1);
            sqlite3_bind_int(insert, 11, 4);
            sqlite3_bind_int(insert, 12, 80);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            if (i % kBatch == kBatch - 1) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        std::filesystem::remove_all(std::filesystem::path(file).parent_path());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(ThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatio(
        argc, argv,
        bench_support::RatioReporter("ThroughLayer/real_time", "PlainSqlite/real_time",
                                     "layer / plain SQLite time for " + std::to_string(kRows) + " access-log rows"));
}
