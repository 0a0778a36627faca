// Appends rows to the AccessLog of a database file through the database layer, as the engine
// does while it runs: `access_log_appender FILE ROWS`. Prints "started" once its first batch is
// committed, then "done" and exits 0 when every row was written; any failure is printed and
// exits 1.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dao/dao.h"

using namespace platform::dao;

namespace {

int Failed(const char* what, HRESULT hr) {
    std::string text = DescribeError(hr);
    if (auto info = TakeErrorInfo()) text = info->description;
    std::printf("%s failed: 0x%08X %s\n", what, static_cast<unsigned>(hr), text.c_str());
    std::fflush(stdout);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int rows = std::atoi(argv[2]);
    Engine engine;
    std::shared_ptr<Database> db;
    if (HRESULT hr = engine.OpenDatabase(argv[1], false, false, "", &db); hr != kOk) {
        return Failed("open", hr);
    }
    std::shared_ptr<Recordset> rs;
    if (HRESULT hr = db->OpenRecordset("AccessLog", kOpenTable, kAppendOnly, kLockPessimistic, &rs);
        hr != kOk) {
        return Failed("recordset", hr);
    }
    std::shared_ptr<Fields> fields;
    rs->GetFields(&fields);
    std::shared_ptr<Field> time;
    std::shared_ptr<Field> url;
    fields->Item(Variant::Text("Time"), &time);
    fields->Item(Variant::Text("URL"), &url);
    for (int i = 0; i < rows; ++i) {
        HRESULT hr = rs->AddNew();
        if (hr == kOk) hr = time->PutValue(Variant::I4(100000 + i));
        if (hr == kOk) hr = url->PutValue(Variant::Text("appender-" + std::to_string(i)));
        if (hr == kOk) hr = rs->Update();
        if (hr != kOk) return Failed("append", hr);
        if (i == 0) {
            if (HRESULT f = db->Flush(); f != kOk) return Failed("flush", f);
            std::printf("started\n");
            std::fflush(stdout);
        }
    }
    if (HRESULT hr = db->Close(); hr != kOk) return Failed("close", hr);
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
