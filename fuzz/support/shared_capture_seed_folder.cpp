#include "fuzz/support/shared_capture_seed_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/shared_captures.h"

namespace fuzz_support {

namespace {

bool NamesCorpusFolder(int argc, char** argv) {
    std::error_code ec;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        if (std::filesystem::is_directory(argv[i], ec)) return true;
    }
    return false;
}

}  // namespace

void WriteSeed(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AddSharedCaptureSeedFolder(int* argc, char*** argv, const char* prefix,
                                const SeedWriter& write_seeds) {
    if (!NamesCorpusFolder(*argc, *argv)) return;
    const std::filesystem::path captures = test_support::SharedCapturesDir();
    if (captures.empty()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return;
    const std::size_t written = write_seeds(captures, pattern);
    std::fprintf(stderr, "shared captures: %zu seeds in %s\n", written, pattern.c_str());

    // libFuzzer reads its corpus folders from argv after this hook; the new array lives on, and
    // the folder goes when the run ends.
    static std::vector<char*> args;
    static std::string folder;
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    args.assign(*argv, *argv + *argc);
    args.push_back(folder.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

}  // namespace fuzz_support
