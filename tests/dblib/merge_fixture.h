#pragma once
// Two legacy database directories, a merge source and a destination, written from the files'
// layouts.

#include <string>
#include <vector>

#include "tests/dblib/legacy_fixture.h"

namespace dblib_test {

struct LegacyFiles {
    std::string main;                   // plain main file
    std::vector<std::string> users;     // entries
    std::vector<std::string> machines;  // entries
    std::vector<std::string> sites;     // entries
    std::string log;                    // plain log file, tag included
};

inline std::string IdFileOf(const std::string& tag, size_t record_size,
                            const std::vector<std::string>& entries) {
    std::string plain = IdHeader(tag, record_size, static_cast<uint32_t>(entries.size() + 1));
    for (const std::string& e : entries) plain += e;
    return plain;
}

inline void WriteLegacy(const test_support::TempDir& dir, const LegacyFiles& files) {
    dir.WriteFile("VTLDBASE.VR", files.main);
    dir.WriteFile("VTLDBASE.VRU", Scramble(IdFileOf(kVruTag, 20, files.users)));
    dir.WriteFile("VTLDBASE.VRC", Scramble(IdFileOf(kVrcTag, 62, files.machines)));
    dir.WriteFile("VTLDBASE.VRS", Scramble(IdFileOf(kVrsTag, 44, files.sites)));
    dir.WriteFile("VTLDBASE.VRX", Scramble(files.log));
}

// The five files of `dir` as stored.
inline std::vector<std::string> StoredFiles(const test_support::TempDir& dir) {
    std::vector<std::string> out;
    for (const char* name :
         {"VTLDBASE.VR", "VTLDBASE.VRU", "VTLDBASE.VRC", "VTLDBASE.VRS", "VTLDBASE.VRX"}) {
        out.push_back(test_support::ReadFile(dir.Join(name)));
    }
    return out;
}

// The five files `files` become when written.
inline std::vector<std::string> StoredFiles(const LegacyFiles& files) {
    return {files.main, Scramble(IdFileOf(kVruTag, 20, files.users)),
            Scramble(IdFileOf(kVrcTag, 62, files.machines)),
            Scramble(IdFileOf(kVrsTag, 44, files.sites)), Scramble(files.log)};
}

}  // namespace dblib_test
