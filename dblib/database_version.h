#pragma once
// The database version word, as the registry value "Database Version" and the database makers
// hold it: the major version (which store lies beside the main statistics file) in bits 0-15,
// the sub-version of the main statistics file in bits 16-31. And the free functions that find a
// database: its version from the files present, the program directory, and the version the
// machine's registry records for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dblib {

// Majors: 0 none, 2 legacy record files, 3 Jet database, 5 Oracle tables.
inline constexpr uint32_t kNoDatabase = 0;
inline constexpr uint32_t kLegacyDatabase = 2;
inline constexpr uint32_t kJetDatabase = 3;
inline constexpr uint32_t kOracleDatabase = 5;

// The sub-version of the current main file format; every other value is the older one.
inline constexpr uint32_t kCurrentSubVersion = 4;

inline constexpr uint32_t MajorVersion(uint32_t word) { return word & 0xFFFFu; }
inline constexpr uint32_t SubVersion(uint32_t word) { return word >> 16; }
inline constexpr uint32_t MakeVersionWord(uint32_t major, uint32_t sub_version) {
    return (major & 0xFFFFu) | (sub_version << 16);
}

inline constexpr size_t kMainRecordSize = 52;
inline constexpr size_t kOldMainRecordSize = 24;

// Bytes per record of a main statistics file of `sub_version` (its header included).
inline constexpr size_t MainRecordSize(uint32_t sub_version) {
    return sub_version == kCurrentSubVersion ? kMainRecordSize : kOldMainRecordSize;
}

// The sub-version a main file's header names: the decimal digits after its magic text
// "VTLRDBMF ver-" (none read as 0). None when `header` (the file's first bytes) does not begin
// with the magic text and at least one byte after it.
std::optional<uint32_t> MainHeaderSubVersion(std::string_view header);

// The major version of the database at `path` (directory and base name, no extension): 0 when
// <path>.VR is missing, 3 when <path>.MDB is there, else 5 when <path>.VRS is missing, else 2.
// Only existence is tested, names in any letter case.
uint32_t DetectDatabaseVersion(std::string_view path);

// The registry value "Program Directory" of the Setup key; true only when it is a string value.
bool ReadProgramDirectory(std::string* directory);

// Why the database tools cannot work on this machine, in one line that names what is missing:
// the machine root, the program directory's registry value, or the directory it names. Empty
// when the program directory is there.
std::string MissingProgramDirectoryText();

// The registry value "Database Version" of the Setup key: 0 when the key or the value cannot be
// read or the value is not a 32-bit number.
uint32_t ReadDatabaseVersion();
// Writes it as a 32-bit number; true when both the key's open and the write succeeded. The code
// of a failure goes to `error` when given.
bool WriteDatabaseVersion(uint32_t version, uint32_t* error = nullptr);

}  // namespace dblib
