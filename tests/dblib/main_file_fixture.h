#pragma once
// Main statistics files written byte by byte from the file's layout, and a test fixture with its
// own machine root, a database directory and the host log pointed at a file of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dblib/host_log.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace dblib_test {

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

inline std::string Le16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline const std::string kDigest("\x11\x22\x33\x44\x55\x66\x77\x88", 8);

// The header: "VTLRDBMF ver-" and two digits, a NUL, the digest, zeros up to `size` bytes.
inline std::string Header(std::string_view two_digits, size_t size,
                          const std::string& digest = kDigest) {
    std::string h = "VTLRDBMF ver-" + std::string(two_digits) + std::string(1, '\0') + digest;
    h.resize(size, '\0');
    return h;
}

struct Rec {
    uint32_t id1, id2;
    int32_t volume1, volume2;
    uint32_t time;
    uint16_t type, subtype;
    uint32_t counter_base;  // the seven counters are counter_base + 0..6
};

// The first 24 bytes of a record (the older format).
inline std::string Record24(const Rec& r) {
    return Le32(r.id1) + Le32(r.id2) + Le32(static_cast<uint32_t>(r.volume1)) +
           Le32(static_cast<uint32_t>(r.volume2)) + Le32(r.time) + Le16(r.type) +
           Le16(r.subtype);
}

inline std::string Record52(const Rec& r) {
    std::string s = Record24(r);
    for (uint32_t i = 0; i < 7; ++i) s += Le32(r.counter_base + i);
    return s;
}

// A main record buffer holding `bytes` (at most 52), zero after them.
template <typename Record>
Record MakeRecord(const std::string& bytes) {
    Record record{};
    for (size_t i = 0; i < bytes.size() && i < record.size(); ++i) {
        record[i] = static_cast<uint8_t>(bytes[i]);
    }
    return record;
}

class DatabaseTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { dblib::SetHostLogFile(log_path_); }
    void TearDown() override { dblib::SetHostLogFile(""); }

    // The database directory, with its trailing separator.
    std::string Dir() const { return dir_.Path() + "/"; }
    std::string MainPath() const { return dir_.Join("VTLDBASE.VR"); }
    std::string WriteMain(const std::string& bytes) const {
        return dir_.WriteFile("VTLDBASE.VR", bytes);
    }
    std::string ReadMain() const { return test_support::ReadFile(MainPath()); }
    std::string Log() const { return test_support::ReadFile(log_path_); }
    // Entries of the database directory, sorted.
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDir dir_{"vtl-db"};
    test_support::TempDir log_dir_{"vtl-dblog"};
    std::string log_path_ = log_dir_.Join("vtldbutl.log");
};

}  // namespace dblib_test
