// Fuzzes the version stamp's reader with arbitrary file bytes: it reads only inside the file and
// gives the same answer when asked again.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/process/version_stamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::process::ReadAt read_at = [data, size](std::uint64_t offset, std::size_t length,
                                                           std::uint8_t* out) {
        if (offset > size || length > size - offset) return false;
        if (length != 0) std::memcpy(out, data + offset, length);
        return true;
    };
    const auto first = platform::process::FindVersionStamp(read_at);
    const auto second = platform::process::FindVersionStamp(read_at);
    if (first != second) std::abort();
    return 0;
}
