// Writes the same access-log rows through VTLJetDatabase::WriteAccessLog (the database layer's
// table recordset, its batches of 1,000 rows) and through plain SQLite (a prepared INSERT, a
// transaction per 1,000 rows, WAL, the same synchronous setting) into AccessLog tables made by
// the schema module, and prints how much slower the database tools' path is.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "dblib/access_log_schema.h"
#include "dblib/database_version.h"
#include "dblib/jet_database.h"
#include "dblib/vtldbase_schema.h"

namespace {

namespace dao = platform::dao;

constexpr int kRows = 20000;
constexpr int kBatch = 1000;

std::string Url(int i) { return "/images/page" + std::to_string(i % 500) + ".gif?x=" + std::to_string(i); }

// A fresh directory with VTLDBASE.MDB (identity tables and AccessLog) and an empty main file.
std::string MakeDirectory() {
    char tmpl[] = "/tmp/vtl_jet_bench_XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    const std::string dir = tmpl;
    if (dblib::CreateDatabase(dir + "/VTLDBASE.MDB") != dao::kOk) std::abort();
    dao::Engine engine;
    std::shared_ptr<dao::Database> db;
    if (engine.OpenDatabase(dir + "/VTLDBASE.MDB", false, false, "", &db) != dao::kOk) std::abort();
    if (dblib::CreateAccessLogTable(*db, false) != dao::kOk) std::abort();
    db->Close();
    std::ofstream(dir + "/VTLDBASE.VR").flush();
    return dir;
}

records::AccessLogRecord Row(int i) {
    records::AccessLogRecord r{};
    r.time = static_cast<uint32_t>(1000000 + i);
    r.source = 0x00030000u | static_cast<uint32_t>(i % 200);
    r.destination = 0x80000000u | static_cast<uint32_t>(i % 1000);
    r.volume = i * 7;
    r.duration = 1;
    r.type = 4;
    r.subtype = 80;
    const std::string url = Url(i);
    std::memcpy(r.url, url.c_str(), url.size() + 1);
    return r;
}

void ThroughWriteAccessLog(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = MakeDirectory();
        auto db = std::make_unique<dblib::VTLJetDatabase>(
            dblib::MakeVersionWord(dblib::kJetDatabase, 4), false);
        if (!db->Open(dir, "VTLDBASE")) std::abort();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            if (!db->WriteAccessLog(Row(i))) std::abort();
        }
        db.reset();  // commits the last batch
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PlainSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = MakeDirectory();
        const std::string file = dir + "/VTLDBASE.MDB";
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
            const records::AccessLogRecord r = Row(i);
            sqlite3_bind_int(insert, 1, static_cast<int>(r.time));
            sqlite3_bind_int(insert, 2, static_cast<int>(r.source >> 16));
            sqlite3_bind_int(insert, 3, static_cast<int>(r.source & 0xFFFF));
            sqlite3_bind_int(insert, 4, 0);
            sqlite3_bind_int(insert, 5, 0);
            sqlite3_bind_int(insert, 6, 0);
            sqlite3_bind_int(insert, 7, static_cast<int>(r.destination & 0x7FFFFFFF));
            sqlite3_bind_text(insert, 8, r.url, static_cast<int>(std::strlen(r.url)),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 9, r.volume);
            sqlite3_bind_int(insert, 10, r.duration);
            sqlite3_bind_int(insert, 11, r.type);
            sqlite3_bind_int(insert, 12, r.subtype);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            if (i % kBatch == kBatch - 1) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(ThroughWriteAccessLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatio(
        argc, argv,
        bench_support::RatioReporter("ThroughWriteAccessLog/real_time", "PlainSqlite/real_time",
                                     "WriteAccessLog / plain SQLite time for " + std::to_string(kRows) + " access-log rows"));
}
