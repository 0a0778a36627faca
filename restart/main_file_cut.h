#pragma once
// Cutting the database files of a reset back to their headers.

#include <cstdint>
#include <string_view>

namespace restart {

// The size of a legacy remote-site file's header record (.VRS), which a reset keeps.
inline constexpr uint64_t kRemoteFileHeaderSize = 44;

// Cuts the main statistics file at `path` after its header, whose size the header's own
// sub-version gives ("VTLRDBMF ver-04": 52 bytes; an older one: 24); a file without that magic
// text takes the size of `fallback_sub_version`. The header is kept as it is, so the engine
// still opens the file in its own format. A file that cannot be opened is left alone (false);
// a shorter file is never extended.
bool CutMainFile(std::string_view path, uint32_t fallback_sub_version);

// Cuts the file at `path` to `size` bytes when it is longer; false when it cannot be opened or
// cut.
bool CutFile(std::string_view path, uint64_t size);

}  // namespace restart
