#pragma once
// The registry part of the report: a walk over a key and all its subkeys, and the report lines of
// each value by its type. Paths begin with the root's name ("HKEY_LOCAL_MACHINE\SOFTWARE\...");
// the registry here holds only HKEY_LOCAL_MACHINE, so a key of another root cannot be opened.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diag/diag_report.h"

namespace diag {

// Value types by their numbers. The registry layer stores only texts, bytes, 32-bit numbers and
// lists of texts; the lines cover the other types a value may have too.
enum RegistryType : std::uint32_t {
    kRegNone = 0,
    kRegText = 1,
    kRegExpandText = 2,
    kRegBinary = 3,
    kRegNumber = 4,
    kRegNumberBigEndian = 5,
    kRegTextList = 7,
};

// Bits of a walk callback's answer: go on with the walk, an error was met.
inline constexpr unsigned kWalkGoOn = 0x1;
inline constexpr unsigned kWalkError = 0x2;

// Called for each value of each key: the key's full path, the value's name, type and data.
using RegistryValueCallback = std::function<unsigned(const std::string& path, const std::string& name,
                                                     std::uint32_t type, std::span<const std::uint8_t> data)>;

// Opens `parent`\`subkey` (either may be empty), calls `callback` for each of its values, then
// walks each of its subkeys the same way. Problems go into the report as lines ("Error opening
// %s", "Error %ld reading %s value %lu", "Cannot allocate memory for %s Value %lu"). Answers the
// callback bits: kWalkGoOn unless the walk was stopped, kWalkError when something failed.
unsigned RegistryWalk(DiagReport& report, std::string_view parent, std::string_view subkey,
                      const RegistryValueCallback& callback);

// The report lines of one value: texts "%s\%s=%s", numbers "%s\%s=%lu" (a big-endian one with
// its bytes swapped), one line per text of a list, and any other type its heading "%s\%s=(%lu)"
// and its bytes in hexadecimal, 16 a line ("%02X" each, a space after every fourth), one empty
// line for none.
std::vector<std::string> FormatValueLines(std::string_view path, std::string_view name, std::uint32_t type,
                                          std::span<const std::uint8_t> data);

// Writes every value of the key `root`\`path` and its subkeys: true when no error was met. The
// built-in values of the Setup key (the password digest's start and the record files' key) show
// as "(hidden)": the report goes to support, and these stand in for keys.
bool DumpRegistryKey(DiagReport& report, std::string_view root, std::string_view path);

}  // namespace diag
