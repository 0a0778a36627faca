// Stand-ins for the transport library that the engine's Windows 95 branch loads in tests, one
// shared library per behaviour (chosen when it is built):
//   STUB_NO_INIT / STUB_NO_DEINIT  lack that export;
//   STUB_STATUS n                  OrbInit fails with status n, giving the texts of STUB_TEXTS;
//   otherwise                      OrbInit succeeds with the texts 192.168.7.9 / 255.255.255.0,
//                                  OrbRead gives one empty block numbered 41, OrbWrite takes every
//                                  frame; each call is noted in $VANTREL_ROOT/stub-calls.
// They use no C++ library templates with unique symbols, which would keep them loaded after
// their unload.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Note(const char* call) {
    const char* root = std::getenv("VANTREL_ROOT");
    if (root == nullptr) return;
    char path[4096];
    std::snprintf(path, sizeof(path), "%s/stub-calls", root);
    FILE* out = std::fopen(path, "a");
    if (out == nullptr) return;
    std::fprintf(out, "%s\n", call);
    std::fclose(out);
}

[[maybe_unused]] void SetTexts(char** texts, const char* address, const char* mask) {
    if (texts == nullptr) return;
    if (texts[0] != nullptr) std::strcpy(texts[0], address);
    if (texts[1] != nullptr) std::strcpy(texts[1], mask);
}

}  // namespace

#ifndef STUB_NO_INIT
STUB_EXPORT std::int32_t OrbInit(char** texts, std::uint32_t* status) {
    Note("OrbInit");
#ifdef STUB_STATUS
#ifdef STUB_TEXTS
    SetTexts(texts, "192.168.7.9", "255.255.255.0");
#endif
    *status = STUB_STATUS;
    return 0;
#else
    SetTexts(texts, "192.168.7.9", "255.255.255.0");
    *status = 0;
    return 1;
#endif
}
#endif

#ifndef STUB_NO_DEINIT
STUB_EXPORT void OrbDeinit() { Note("OrbDeinit"); }
#endif

STUB_EXPORT std::int32_t OrbRead(std::uint8_t* buffer, std::int32_t size) {
    if (size < 8) return 0;
    const std::uint8_t block[8] = {41, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(buffer, block, sizeof(block));
    return 8;
}

STUB_EXPORT std::int32_t OrbWrite(const std::uint8_t*, std::int32_t length) {
    char call[32];
    std::snprintf(call, sizeof(call), "OrbWrite %d", static_cast<int>(length));
    Note(call);
    return 1;
}
