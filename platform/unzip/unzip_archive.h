#pragma once
// The unzip layer: every entry of a zip archive extracted into one directory.
//
// Archives come from the network, so an entry's name must not lead anywhere else: absolute
// names, names with a ".." part, links and any entry that is neither a plain file nor a folder
// are refused, files are created only where nothing stands yet (never through a link), and
// folders are made only inside the destination. Use a directory made for this extraction alone.

#include <string>
#include <string_view>

namespace platform::unzip {

// Extracts every entry of the archive at `archive` into the existing directory `directory`: true
// when all of them were extracted. False when the archive cannot be read, an entry is refused or
// an entry cannot be written; what was extracted before then stays in the directory, and
// `error` (when given) says why.
bool UnzipArchive(std::string_view archive, std::string_view directory, std::string* error = nullptr);

// Whether an entry name stays inside the destination: relative, no empty name, no ".." part, no
// drive letter, no NUL. Backslashes count as separators.
bool IsSafeEntryName(std::string_view name);

}  // namespace platform::unzip
