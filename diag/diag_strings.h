#pragma once
// vrdiag's string table.

#include <cstdint>
#include <string>

namespace diag {

inline constexpr char kDiagStrings[] = "vrdiag";

// Kept with its number, though nothing shows it: no sockets are started here, so their start-up
// cannot fail.
inline constexpr std::uint32_t kSocketsFailed = 103;
inline constexpr std::uint32_t kReportStored = 104;
inline constexpr std::uint32_t kPacketsStored = 105;

// The text of `id`, registering the table first; empty for an unknown id.
std::string DiagString(std::uint32_t id);

}  // namespace diag
