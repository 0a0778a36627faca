#pragma once
// Rating files written as the administration program and the ratings server make them, and read
// back as plain bytes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "include/password/builtin_values.h"
#include "include/records/key_scrambler.h"
#include "include/records/ratings_file.h"
#include "tests/support/temp_dir.h"

namespace ratings_test {

inline constexpr uint32_t kKey = 0x44332211u;

using Sites = std::vector<std::pair<std::string, uint32_t>>;

// A rating file with a header counting its records (the header included) and the sites.
inline void WriteRatingsFile(const std::string& path, const Sites& sites, uint32_t key = kKey) {
    records::RatingsFile file(key);
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_TRUE(file.File().Truncate(0));
    ASSERT_TRUE(file.WriteHeader(static_cast<uint32_t>(sites.size() + 1)));
    for (size_t i = 0; i < sites.size(); ++i)
        ASSERT_TRUE(file.WriteRecord(static_cast<uint32_t>(i + 1), {sites[i].first, sites[i].second}));
    file.Close();
}

// The record-file key of the installation's settings, which the engine's own ratings use.
inline uint32_t InstalledKey() { return password::ReadBuiltinValues().record_file_key; }

// Plain file bytes scrambled with `key`, as they are stored.
inline std::string Scrambled(const std::string& plain, uint32_t key) {
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    records::XorWithKey(key, 0, bytes);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string PlainBytes(const std::string& path) {
    std::string bytes = test_support::ReadFile(path);
    std::vector<uint8_t> plain(bytes.begin(), bytes.end());
    records::XorWithKey(kKey, 0, plain);
    return std::string(plain.begin(), plain.end());
}

// One 40-byte record as the tables give it: a text zero-filled to 36 bytes, a little-endian u32.
inline std::string RecordBytes(const std::string& text, uint32_t value) {
    std::string record = text;
    record.resize(36, '\0');
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return record;
}

inline std::string HeaderBytes(uint32_t count) { return RecordBytes("VTLRINFO ver-01", count); }

}  // namespace ratings_test
