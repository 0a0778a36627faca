// Helper of the crash test: makes a database, commits whole batches of rows, then leaves a batch
// open and waits to be killed.
//   dao_crash_writer FILE BATCHES ROWS_PER_BATCH OPEN_ROWS

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dao/dao.h"

using namespace platform::dao;

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string file = argv[1];
    const int batches = std::atoi(argv[2]);
    const int rows = std::atoi(argv[3]);
    const int open_rows = std::atoi(argv[4]);

    EngineOptions options;
    options.batch_rows = static_cast<std::size_t>(rows);
    options.batch_ms = 3600 * 1000;  // only full batches commit
    Engine engine(options);
    std::shared_ptr<Database> db;
    if (engine.CreateDatabase(file, "", Variant::Error(kParamNotFound), &db) != kOk) return 3;
    std::shared_ptr<TableDef> table;
    db->CreateTableDef("Log", 0, "", "", &table);
    std::shared_ptr<Fields> fields;
    table->GetFields(&fields);
    std::shared_ptr<Field> f;
    table->CreateField("Time", kDbLong, Variant::Error(kParamNotFound), &f);
    fields->Append(f);
    table->CreateField("URL", kDbText, Variant::I4(255), &f);
    fields->Append(f);
    std::shared_ptr<TableDefs> defs;
    db->GetTableDefs(&defs);
    if (defs->Append(table) != kOk) return 4;

    std::shared_ptr<Recordset> rs;
    if (db->OpenRecordset("Log", kOpenTable, 9, kLockPessimistic, &rs) != kOk) return 5;
    std::shared_ptr<Fields> values;
    rs->GetFields(&values);
    std::shared_ptr<Field> time, url;
    values->Item(Variant::I4(0), &time);
    values->Item(Variant::I4(1), &url);
    int n = 0;
    auto add = [&] {
        rs->AddNew();
        time->PutValue(Variant::I4(n));
        url->PutValue(Variant::Text("/row/" + std::to_string(n)));
        ++n;
        return rs->Update() == kOk;
    };
    for (int i = 0; i < batches * rows; ++i) {
        if (!add()) return 6;
    }
    std::printf("committed %d\n", n);
    for (int i = 0; i < open_rows; ++i) {
        if (!add()) return 7;
    }
    std::printf("open\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
