// Fuzzes the reading of a main statistics file, which the database tools open from other
// machines' databases when they merge or convert them.
//
// Input: the bytes of VTLDBASE.VR. They are opened read-only by an object of the current and of
// the older format and read record by record; then an object of the format the file names opens
// them for writing and is destroyed unused, which must leave the file as it was, cut to whole
// records.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "dblib/database_version.h"
#include "dblib/main_database.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// One directory for the whole run, kept (and reachable) until the process ends.
const std::string& Directory() {
    static const std::string* dir = [] {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/vtl-fuzz-dbXXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        auto* path = new std::string(pattern + "/");
        std::atexit([] {
            unlink((Directory() + "VTLDBASE.VR").c_str());
            rmdir(Directory().c_str());
        });
        return path;
    }();
    return *dir;
}

std::string ReadMain() {
    std::ifstream in(Directory() + "VTLDBASE.VR", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(Directory() + "VTLDBASE.VR", std::ios::binary | std::ios::trunc);
        out << input;
    }

    uint32_t file_sub_version = dblib::kCurrentSubVersion;
    bool opened = false;
    for (uint32_t sub_version : {dblib::kCurrentSubVersion, 0u}) {
        dblib::VTLMainDatabase db(dblib::MakeVersionWord(0, sub_version), true);
        if (!db.Open(Directory(), "VTLDBASE")) continue;
        opened = true;
        file_sub_version = db.FileSubVersion();
        const uint32_t count = db.GetMainRecordCount();
        Check(count == size / dblib::MainRecordSize(file_sub_version));
        dblib::MainRecord record{};
        uint32_t read = 0;
        while (db.ReadMainRecord(&record)) ++read;
        Check(read == count);
    }
    if (!opened) return 0;

    {
        dblib::VTLMainDatabase db(dblib::MakeVersionWord(0, file_sub_version), false);
        Check(db.Open(Directory(), "VTLDBASE"));
    }
    const size_t record_size = dblib::MainRecordSize(file_sub_version);
    Check(ReadMain() == input.substr(0, size - size % record_size));
    return 0;
}
