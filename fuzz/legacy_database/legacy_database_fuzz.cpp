// Fuzzes the reading of a legacy database's record files, which the database tools open from
// other machines' databases when they merge or convert them.
//
// Input: the plain bytes of a file; they are scrambled with the built-in key and become the
// access log VTLDBASE.VRX and the three identity files at once. For each log format (a main file
// of sub-version 4, then of sub-version 0) a read-only object reads every log record and every
// identity entry; then a writable object of the same format opens the files and is destroyed,
// copying the records it can read into a new log, which must read back as the same records.

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "dblib/database_v2.h"
#include "dblib/database_version.h"
#include "include/password/builtin_values.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::string& Directory() {
    static const std::string* dir = [] {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/vtl-fuzz-legacyXXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        auto* path = new std::string(pattern + "/");
        std::atexit([] {
            for (const char* name : {"VTLDBASE.VR", "VTLDBASE.VRX", "VTLDBASE.VRS", "VTLDBASE.VRC",
                                     "VTLDBASE.VRU"}) {
                unlink((Directory() + name).c_str());
            }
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

std::string Scrambled(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const uint32_t key = password::kDefaultRecordFileKey;
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(key >> (8 * (i % 4))));
    }
    return bytes;
}

using LogEntry = std::tuple<uint32_t, uint32_t, uint32_t, uint16_t, uint16_t, std::string>;

// Every record of the log, and every entry of the identity tables.
std::vector<LogEntry> ReadAll(uint32_t sub_version, bool* opened) {
    dblib::VTLDatabaseV2 db(dblib::MakeVersionWord(2, sub_version), true);
    *opened = db.Open(Directory(), "VTLDBASE");
    std::vector<LogEntry> entries;
    if (!*opened) return entries;
    records::AccessLogRecord record{};
    while (db.ReadAccessLog(&record)) {
        Check(record.url[sizeof record.url - 1] == 0);
        Check(record.subject[sizeof record.subject - 1] == 0);
        Check(db.GetProgressPos() <= db.GetProgressRange());
        entries.emplace_back(uint32_t{record.time}, uint32_t{record.source},
                             uint32_t{record.destination}, uint16_t{record.type},
                             uint16_t{record.subtype}, std::string(record.url));
        record = {};
    }
    for (int table = 0; table < 3; ++table) {
        std::array<uint8_t, 256> entry{};
        for (uint32_t id = 1; db.ReadIDEntry(table, id, entry); ++id) {
            Check(id <= db.GetIDTableCount(table));
        }
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = Scrambled(data, size);
    for (uint32_t sub_version : {dblib::kCurrentSubVersion, 0u}) {
        std::string header = "VTLRDBMF ver-" + std::string(sub_version == 4 ? "04" : "00");
        header.resize(dblib::MainRecordSize(sub_version), '\0');
        WriteFile("VTLDBASE.VR", header);
        for (const char* name : {"VTLDBASE.VRX", "VTLDBASE.VRS", "VTLDBASE.VRC", "VTLDBASE.VRU"}) {
            WriteFile(name, file);
        }
        bool opened = false;
        const std::vector<LogEntry> first = ReadAll(sub_version, &opened);
        if (!opened) continue;
        {
            dblib::VTLDatabaseV2 db(dblib::MakeVersionWord(2, sub_version), false);
            Check(db.Open(Directory(), "VTLDBASE"));
        }
        bool reopened = false;
        const std::vector<LogEntry> again = ReadAll(sub_version, &reopened);
        Check(reopened);
        Check(again == first);
    }
    return 0;
}
