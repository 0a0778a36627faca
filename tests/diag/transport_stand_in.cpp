// Stand-ins for the transport library, one shared library per export left out (chosen when it is
// built): DIAG_NO_INIT_EX has no OrbInitEx, DIAG_NO_READ no OrbRead. Their init opens an adapter
// of 192.168.7.9 with the mask 255.255.255.0; their reads give nothing.
#include <cstdint>
#include <cstring>

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void SetTexts(char** texts) {
    if (texts == nullptr) return;
    if (texts[0] != nullptr) std::strcpy(texts[0], "192.168.7.9");
    if (texts[1] != nullptr) std::strcpy(texts[1], "255.255.255.0");
}

}  // namespace

STAND_IN_EXPORT std::int32_t OrbInit(char** texts, std::uint32_t* status) {
    SetTexts(texts);
    *status = 0;
    return 1;
}

#ifndef DIAG_NO_INIT_EX
STAND_IN_EXPORT std::int32_t OrbInitEx(char** texts, std::uint32_t* status, std::uint32_t) {
    return OrbInit(texts, status);
}
#endif

#ifndef DIAG_NO_READ
STAND_IN_EXPORT std::int32_t OrbRead(std::uint8_t*, std::int32_t) { return 0; }
#endif

STAND_IN_EXPORT std::int32_t OrbWrite(const std::uint8_t*, std::int32_t) { return 1; }

STAND_IN_EXPORT void OrbDeinit() {}
