// A stand-in of libociw32.so that lacks one of the 13 calls (ocon). Every call it has counts
// itself, so that a test can tell that a caller which found the library incomplete called
// nothing.

#include <atomic>
#include <cstdint>

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<int> calls{0};
int Count() {
    ++calls;
    return 0;
}
}  // namespace

DOUBLE_EXPORT int oci_double_calls() { return calls.load(); }

DOUBLE_EXPORT int opinit(int) { return Count(); }
DOUBLE_EXPORT int olog(unsigned char*, unsigned char*, const unsigned char*, int,
                       const unsigned char*, int, const unsigned char*, int, std::uint32_t) {
    return Count();
}
DOUBLE_EXPORT int ologof(unsigned char*) { return Count(); }
DOUBLE_EXPORT int oopen(unsigned char*, unsigned char*, const unsigned char*, int, int,
                        const unsigned char*, int) {
    return Count();
}
DOUBLE_EXPORT int oclose(unsigned char*) { return Count(); }
DOUBLE_EXPORT int oparse(unsigned char*, const unsigned char*, std::int32_t, int, std::uint32_t) {
    return Count();
}
DOUBLE_EXPORT int obndrn(unsigned char*, int, unsigned char*, int, int, int, std::int16_t*,
                         const unsigned char*, int, int) {
    return Count();
}
DOUBLE_EXPORT int obndra(unsigned char*, const unsigned char*, int, unsigned char*, int, int, int,
                         std::int16_t*, std::uint16_t*, std::uint16_t*, std::uint32_t,
                         std::uint32_t*, const unsigned char*, int, int) {
    return Count();
}
DOUBLE_EXPORT int odefin(unsigned char*, int, unsigned char*, int, int, int, std::int16_t*,
                         const unsigned char*, int, int, std::uint16_t*, std::uint16_t*) {
    return Count();
}
DOUBLE_EXPORT int oexec(unsigned char*) { return Count(); }
DOUBLE_EXPORT int ofetch(unsigned char*) { return Count(); }
DOUBLE_EXPORT int oerhms(unsigned char*, std::int16_t, unsigned char*, int) { return Count(); }
