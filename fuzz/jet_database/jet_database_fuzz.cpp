// Fuzzes the reading of a Jet database, which the database tools open from other machines'
// databases when they merge or convert them.
//
// Input: the bytes of VTLDBASE.MDB. For each main-file format (sub-version 4, then 0) a
// read-only object reads every identity entry and every access; every text it gives is
// terminated within its field and the progress stays within its range. Then a writable object
// adds an entry to each table and an access: an entry added reads back under the number it got.

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dblib/database_version.h"
#include "dblib/identity_entries.h"
#include "dblib/jet_database.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr const char* kFiles[] = {"VTLDBASE.VR", "VTLDBASE.MDB", "VTLDBASE.MDB-wal",
                                  "VTLDBASE.MDB-shm", "VTLDBASE.MDB-journal"};

const std::string& Directory() {
    static const std::string* dir = [] {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/vtl-fuzz-jetXXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        auto* path = new std::string(pattern + "/");
        std::atexit([] {
            for (const char* name : kFiles) unlink((Directory() + name).c_str());
            rmdir(Directory().c_str());
        });
        return path;
    }();
    return *dir;
}

void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream out(Directory() + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Whether a field of `size` bytes holds its terminating zero.
bool Terminated(const char* text, size_t size) { return strnlen(text, size) < size; }

void ReadAll(uint32_t sub_version) {
    dblib::VTLJetDatabase db(dblib::MakeVersionWord(dblib::kJetDatabase, sub_version), true);
    if (!db.Open(Directory(), "VTLDBASE")) return;
    for (int table = 0; table < dblib::kIDTableCount; ++table) {
        const uint32_t highest = db.GetIDTableCount(table);
        std::array<uint8_t, dblib::kMaxIDEntrySize> entry{};
        // Entries are read from 1 up to the first missing one, as a merge reads them.
        for (uint32_t id = 1; id <= 1000 && db.ReadIDEntry(table, id, entry); ++id) {
            Check(id <= highest);
            const size_t name_size = table == dblib::kUserTable ? 16 : 40;
            Check(Terminated(reinterpret_cast<const char*>(entry.data()), name_size));
            entry.fill(0);
        }
    }
    records::AccessLogRecord record{};
    for (int n = 0; n < 1000 && db.ReadAccessLog(&record); ++n) {
        Check(Terminated(record.url, sizeof record.url));
        Check(Terminated(record.subject, sizeof record.subject));
        Check(db.GetProgressPos() <= db.GetProgressRange());
        record = {};
    }
}

void AddAll() {
    dblib::VTLJetDatabase db(dblib::MakeVersionWord(dblib::kJetDatabase, 4), false);
    if (!db.Open(Directory(), "VTLDBASE")) return;
    for (int table = 0; table < dblib::kIDTableCount; ++table) {
        std::array<uint8_t, dblib::kMaxIDEntrySize> entry{};
        entry[0] = 'n';
        const uint32_t id = db.AddIDEntry(table, std::span(entry.data(), dblib::IDEntrySize(table)));
        if (id == 0) continue;
        std::array<uint8_t, dblib::kMaxIDEntrySize> back{};
        Check(db.ReadIDEntry(table, id, back));
        Check(back[0] == 'n' && back[1] == 0);
    }
    records::AccessLogRecord record{};
    record.time = 1;
    db.WriteAccessLog(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : kFiles) unlink((Directory() + name).c_str());
    WriteFile("VTLDBASE.MDB", std::string(reinterpret_cast<const char*>(data), size));
    for (uint32_t sub_version : {dblib::kCurrentSubVersion, 0u}) {
        std::string header = "VTLRDBMF ver-" + std::string(sub_version == 4 ? "04" : "00");
        header.resize(dblib::MainRecordSize(sub_version), '\0');
        WriteFile("VTLDBASE.VR", header);
        ReadAll(sub_version);
    }
    AddAll();
    return 0;
}
