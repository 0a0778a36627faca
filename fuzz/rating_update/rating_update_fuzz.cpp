// Fuzzes what a ratings server sends the engine's update.
//
// Input: a first byte choosing what is read. Even: a TCP reply header, received in pieces whose
// sizes the second byte seeds; the reader must never ask for more than the header needs, and
// the same bytes in one piece give the same outcome (a whole header ends at the same byte). Odd: a zip archive, extracted into a new
// folder; nothing may appear outside that folder, and no link inside it.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "engine/services/rating_update_reply.h"
#include "platform/unzip/unzip_archive.h"

namespace {

namespace stdfs = std::filesystem;

void Check(bool condition) {
    if (!condition) std::abort();
}

using Step = engine::RatingReplyHeader::Step;

struct Outcome {
    Step step = Step::kMore;
    engine::RatingUpdateStatus status;
    std::size_t used = 0;
};

template <typename NextSize>
Outcome ReadHeader(std::span<const std::uint8_t> bytes, NextSize next_size) {
    engine::RatingReplyHeader header;
    Outcome out;
    while (out.step == Step::kMore && out.used < bytes.size()) {
        const std::size_t wanted = header.Wanted();
        Check(wanted > 0);
        const std::size_t size = std::min<std::size_t>({next_size(), wanted, bytes.size() - out.used});
        out.step = header.Add(bytes.subspan(out.used, size));
        out.used += size;
    }
    if (out.step == Step::kDone) {
        out.status = header.Status();
        Check(header.Wanted() == 0);
    }
    return out;
}

void FuzzHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    std::uint32_t seed = bytes[0];
    bytes = bytes.subspan(1);
    const Outcome pieces = ReadHeader(bytes, [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>(1 + (seed >> 16) % 40);
    });
    const Outcome whole = ReadHeader(bytes, [] { return static_cast<std::size_t>(1) << 30; });
    Check(pieces.step == whole.step);
    // A refusal may come within the piece that brought the bad byte; a whole header ends at the
    // same byte however it arrived.
    if (pieces.step == Step::kDone) {
        Check(pieces.used == whole.used);
        Check(pieces.status.result == whole.status.result && pieces.status.file_size == whole.status.file_size &&
              pieces.status.next_update == whole.status.next_update &&
              pieces.status.server_address == whole.status.server_address);
    }
}

void FuzzArchive(std::span<const std::uint8_t> bytes) {
    char base_template[] = "/tmp/vtl-fuzz-unzip-XXXXXX";
    const char* base = ::mkdtemp(base_template);
    if (base == nullptr) return;
    const std::string archive = std::string(base) + "/a.zip";
    const std::string out = std::string(base) + "/out";
    stdfs::create_directory(out);
    if (std::FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        platform::unzip::UnzipArchive(archive, out);
        std::error_code error;
        for (const auto& entry : stdfs::recursive_directory_iterator(base, error)) {
            const std::string path = entry.path().string();
            Check(path == archive || path == out || path.rfind(out + "/", 0) == 0);
            Check(!entry.is_symlink());
        }
    }
    std::error_code ignored;
    stdfs::remove_all(base, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        FuzzHeader(rest);
    } else {
        FuzzArchive(rest);
    }
    return 0;
}
