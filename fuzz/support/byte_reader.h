#pragma once
// What the fuzz targets that read a script out of their input share: a check that stops the
// process (the fuzzer keeps the input), and a reader of little-endian numbers and byte runs that
// answers 0 or a shorter run once the input is used up.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace fuzz_support {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool Has(std::size_t n) const { return static_cast<std::size_t>(end - at) >= n; }
    std::uint8_t U8() { return Has(1) ? *at++ : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | U8() << 8); }
    std::uint32_t U32() { return U16() | static_cast<std::uint32_t>(U16()) << 16; }
    std::span<const std::uint8_t> Take(std::size_t n) {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(end - at));
        std::span<const std::uint8_t> out(at, n);
        at += n;
        return out;
    }
    // A text of at most 255 bytes: its length byte, then its bytes.
    std::string Text() {
        const std::span<const std::uint8_t> bytes = Take(U8());
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

}  // namespace fuzz_support
