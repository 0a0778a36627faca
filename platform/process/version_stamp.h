#pragma once
// The version a program or shared library carries: the build stamps it into every deliverable as
// an ELF note (version_note.h), the programs' information dialogs read it back. Read from the
// file's bytes, never by loading or running it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::process {

struct VersionStamp {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    friend bool operator==(const VersionStamp&, const VersionStamp&) = default;
};

// The version note of the file at `path`; none for a file without it, a file that is no ELF file
// and one that cannot be read.
std::optional<VersionStamp> ReadVersionStamp(const std::string& path);

// Reads `size` bytes at `offset` of a file into `out`; false when they do not all lie in it.
using ReadAt = std::function<bool(uint64_t offset, std::size_t size, uint8_t* out)>;

// The same over a file read through `read_at`: the note sections of the section table, else the
// note segments of the program header table (a file without sections).
std::optional<VersionStamp> FindVersionStamp(const ReadAt& read_at);

}  // namespace platform::process
