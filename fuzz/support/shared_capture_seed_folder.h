#pragma once
// Both fuzz targets that read frames take the shared public captures as extra seeds at the start
// of a fuzzing run: each writes its own inputs from the captures into a temporary folder, which is
// then added to the corpus folders of the command line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace fuzz_support {

void WriteSeed(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Writes seeds from the shared captures into the folder; returns how many.
using SeedWriter = std::function<std::size_t(const std::filesystem::path& captures,
                                             const std::filesystem::path& folder)>;

// Adds a temporary folder of seeds (its name beginning with `prefix`) to argv when the command
// line names a corpus folder (a run over single files reproduces them and is left alone) and the
// shared captures are there. The folder goes when the run ends.
void AddSharedCaptureSeedFolder(int* argc, char*** argv, const char* prefix,
                                const SeedWriter& write_seeds);

}  // namespace fuzz_support
