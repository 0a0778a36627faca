// The exported functions of libVtlTrnsp.so (orb_exports.h). No exception leaves them.

#include "drivers/win95/adapter_search.h"
#include "drivers/win95/orb_exports.h"
#include "drivers/win95/transport.h"
#include "platform/runtime/clock.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#define ORB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename Call, typename Result>
Result Guarded(Call call, Result failed) {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

// The runtime layer keeps its clock for the life of the process, from its first use on. Made
// here, outside the sanitizers' leak check, so that unloading this library (and with it the
// only reference to the clock) is not taken for a leak in the test builds.
__attribute__((constructor)) void LoadLibrary() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler not_a_leak;
#endif
    platform::runtime::CurrentClock();
}

// Every session of the process goes when the library is unloaded or the process exits. Runs
// before the library's static objects are destroyed.
__attribute__((destructor)) void UnloadLibrary() {
    try {
        transport::TearDownProcessSessions();
    } catch (...) {
    }
}

}  // namespace

ORB_EXPORT std::int32_t OrbInit(char** address_texts, std::uint32_t* status) {
    return Guarded([&] { return transport::OrbInit(address_texts, status); }, 0);
}

ORB_EXPORT std::int32_t OrbInitEx(char** address_texts, std::uint32_t* status, std::uint32_t mode) {
    return Guarded([&] { return transport::OrbInitEx(address_texts, status, mode); }, 0);
}

ORB_EXPORT std::int32_t OrbRead(std::uint8_t* buffer, std::int32_t size) {
    return Guarded([&] { return transport::OrbRead(buffer, size); }, 0);
}

ORB_EXPORT std::int32_t OrbWrite(const std::uint8_t* frame, std::int32_t length) {
    return Guarded([&] { return transport::OrbWrite(frame, length); }, 0);
}

ORB_EXPORT void OrbDeinit() {
    Guarded([] {
        transport::OrbDeinit();
        return 0;
    }, 0);
}

ORB_EXPORT std::int32_t OrbDebug(std::uint32_t a, std::uint32_t b) {
    return Guarded([&] { return transport::OrbDebug(a, b); }, 0);
}

ORB_EXPORT void* OpenRegistrySearch() {
    return Guarded([] { return static_cast<void*>(transport::OpenRegistrySearch()); }, static_cast<void*>(nullptr));
}

ORB_EXPORT std::int32_t GetNextAdapter(void* search, char** instance, char** text, char** bindings) {
    return Guarded([&] {
        return transport::GetNextAdapter(static_cast<transport::RegistrySearch*>(search), instance, text, bindings);
    }, 0);
}

ORB_EXPORT std::int32_t GetIPConfiguration(void* search, char** address, char** mask, char** gateway) {
    return Guarded([&] {
        return transport::GetIPConfiguration(static_cast<transport::RegistrySearch*>(search), address, mask, gateway);
    }, 0);
}

ORB_EXPORT void CloseRegistrySearch(void* search) {
    Guarded([&] {
        transport::CloseRegistrySearch(static_cast<transport::RegistrySearch*>(search));
        return 0;
    }, 0);
}
