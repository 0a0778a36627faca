#pragma once
// The utility's string table: the texts of its closing messages.

#include <cstdint>
#include <string>

namespace dbutil {

inline constexpr char kDbUtilStrings[] = "VtlDbUtl";

inline constexpr uint32_t kConversionComplete = 102;
inline constexpr uint32_t kConversionFailed = 103;
inline constexpr uint32_t kMergeComplete = 104;
inline constexpr uint32_t kMergeFailed = 105;
inline constexpr uint32_t kFileNotFound = 106;
inline constexpr uint32_t kFileErrorConversionFailed = 107;
inline constexpr uint32_t kRegistryUpdateFailed = 108;
inline constexpr uint32_t kInvalidCommand = 109;

// Registers the table (once per process).
void RegisterDbUtilStrings();
// The text of `id`, registering the table first; empty for an unknown id.
std::string DbUtilString(uint32_t id);

}  // namespace dbutil
