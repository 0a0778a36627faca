#pragma once
// The captures the throughput benchmark plays, written by the benchmark itself (none is kept):
// a busy office of any length, the new-identity mixes (hosts and sites chosen at random for every
// conversation, so the engine keeps meeting identities it has not seen), and the shared public
// Ethernet captures concatenated many times with their times shifted.
//
// Every file ends with two sentinel frames of the benchmark's own, one for each of the driver's
// buffer sets (the set follows the end addresses), so the engine has decoded the whole file once
// it has counted both, with one analysis thread or two.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/tables/connection_entry.h"

namespace bench {

struct CaptureFile {
    std::filesystem::path path;
    std::uint64_t frames = 0;  // the sentinels included
    std::string description;
};

// The office capture is written as one stream, so `path` may be a named pipe read while it is
// written.
std::optional<CaptureFile> WriteOfficeCapture(const std::filesystem::path& path, std::uint64_t frames,
                                              int workstations, int sites);
std::optional<CaptureFile> WriteMixCapture(const std::filesystem::path& path, std::uint64_t frames,
                                           std::uint32_t hosts, std::uint32_t sites);
// At least `frames` frames; none when no shared Ethernet capture is there.
std::optional<CaptureFile> WriteSharedCapture(const std::filesystem::path& path, std::uint64_t frames);

inline constexpr int kSentinels = 2;
// The key of sentinel 0 (buffer set 1) or 1 (buffer set 2) in the connection table.
engine::ConnectionKey SentinelKey(int sentinel);

}  // namespace bench
