#pragma once
// The small helpers the files of the Oracle database share: statement texts and buffers as the
// library's calls take them, return codes, and the row mappings. Internal to the library.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dblib/identity_entries.h"
#include "dblib/oracle_schema.h"
#include "platform/oci/oci.h"

namespace dblib::oracle_detail {

namespace oci = platform::oci;

inline constexpr char kSource[] = "dbver5";
inline constexpr int kBlockingLogon = 0;
inline constexpr int kColumnTextSize = 65;  // up to 64 characters and the zero

inline constexpr size_t kNameSize = 40;
inline constexpr size_t kUserNameSize = 16;
inline constexpr size_t kAddressOffset = 40;
inline constexpr size_t kMacOffset = 44;
inline constexpr size_t kIpxOffset = 50;
inline constexpr size_t kLastUserOffset = 54;
inline constexpr size_t kSourceOffset = 58;

inline const unsigned char* Text(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.c_str());
}

template <typename T>
inline unsigned char* Bytes(T* p) {
    return reinterpret_cast<unsigned char*>(p);
}

inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A text field of an entry or record, up to its first zero or `size` bytes, into a buffer of
// `room` bytes with its terminating zero.
inline void CopyText(const void* from, size_t size, char* to, size_t room) {
    const auto* text = static_cast<const char*>(from);
    const size_t n = std::min(strnlen(text, size), room - 1);
    std::memcpy(to, text, n);
    std::memset(to + n, 0, room - n);
}

// The column name of a definition: its first word.
inline std::string ColumnName(const char* definition) {
    const std::string_view d(definition);
    return std::string(d.substr(0, d.find(' ')));
}

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The definitions first..last of a table joined by `separator`, each in the server's dialect.
inline std::string JoinDefinitions(const OracleTable& table, size_t first, size_t last,
                            const std::string& separator) {
    std::string out;
    for (size_t i = first; i <= last && i < table.definitions.size(); ++i) {
        if (i > first) out += separator;
        out += PostgresColumnDefinition(table.definitions[i]);
    }
    return out;
}

inline const OracleTable& SchemaOfIDTable(int table) {
    return *OracleSchemaTable(OracleSchemaOfIDTable(table));
}

inline bool ValidIDTable(int table) { return table >= 0 && table < kIDTableCount; }

// The EndpointID as its three columns, and back.
inline void SplitEndpoint(uint32_t id, uint32_t* user, uint32_t* machine, uint32_t* remote) {
    if (id & 0x80000000u) {
        *user = 0;
        *machine = 0;
        *remote = id & 0x7FFFFFFFu;
    } else {
        *user = (id >> 16) & 0x7FFFu;
        *machine = id & 0xFFFFu;
        *remote = 0;
    }
}

inline uint32_t JoinEndpoint(uint32_t user, uint32_t machine, uint32_t remote) {
    if (remote != 0) return 0x80000000u | remote;
    return ((user & 0x7FFFu) << 16) | (machine & 0xFFFFu);
}

inline bool FetchEnded(uint16_t code) { return code == oci::kNoMoreData; }
inline bool FetchGood(uint16_t code) { return code == 0 || code == oci::kNullFetched; }

}  // namespace dblib::oracle_detail
