// The two entry points of libVtlHttp.so that the web server calls. Nothing is set up at load:
// every request carries all it needs, so the library keeps no state.

#include <cstdio>

#include "platform/isapi/extension_interface.h"
#include "webext/web_request.h"

namespace isapi = platform::isapi;

extern "C" __attribute__((visibility("default"))) bool GetExtensionVersion(
    isapi::HSE_VERSION_INFO* version) {
    if (version == nullptr) return false;
    version->extension_version = isapi::MakeExtensionVersion(4, 0);
    std::snprintf(version->description, isapi::kExtensionDescriptionLength, "%s", "VTLHTTP");
    return true;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t HttpExtensionProc(
    isapi::EXTENSION_CONTROL_BLOCK* block) {
    if (block == nullptr) return isapi::HSE_STATUS_SUCCESS;
    try {
        return webext::HandleWebRequest(block);
    } catch (...) {
        // Memory that cannot be had ends the request with what was written so far.
        return isapi::HSE_STATUS_SUCCESS;
    }
}
