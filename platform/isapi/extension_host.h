#pragma once
// The web extension as vtlweb hosts it: loaded once by name (found beside the running program,
// never in a data directory) with `GetExtensionVersion` called at load, then run once per
// request on the calling thread, several requests at once. Each run gets its own control block
// and a fresh entry in a table of requests in progress; the server functions find the request by
// that entry, so a handle kept past its request's end reaches nothing.
//
// The whole body is in hand before the extension runs (vtlweb refuses larger ones first): the
// first part of it is preloaded in the block, the rest comes through ReadClient. The response is
// collected and handed back when `HttpExtensionProc` returns.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/isapi/extension_interface.h"
#include "platform/isapi/response_header.h"
#include "platform/process/shared_library.h"

namespace platform::isapi {

// The most body bytes preloaded in the control block.
inline constexpr std::uint32_t kPreloadedBodyLimit = 48 * 1024;
// The interface version vtlweb gives in the control block.
inline constexpr std::uint32_t kServerInterfaceVersion = MakeExtensionVersion(4, 0);

struct ExtensionRequest {
    std::string method;
    std::string query_string;
    std::string path_info;
    std::string content_type;
    std::string body;
    // Name and value, found by name as given (the names are upper case).
    std::vector<std::pair<std::string, std::string>> server_variables;
};

struct ExtensionResponse {
    // False when the extension's header could not be sent as given, or it did not answer
    // HSE_STATUS_SUCCESS: the server then answers 500.
    bool ok = false;
    ResponseHead head;  // status, header lines; body_start is already in body
    std::string body;
};

class ExtensionHost {
public:
    // Loads the library and calls its GetExtensionVersion; false with error() set when it cannot
    // be loaded, lacks an export, or refuses.
    bool Load(const std::string& library_name);
    bool loaded() const { return proc_ != nullptr; }
    const std::string& error() const { return error_; }
    // What the extension said of itself at load.
    const HSE_VERSION_INFO& version() const { return version_; }

    // Runs `HttpExtensionProc` for one request on this thread. Only when loaded().
    ExtensionResponse Run(const ExtensionRequest& request) const;

private:
    process::SharedLibrary library_;
    HttpExtensionProcFunction proc_ = nullptr;
    HSE_VERSION_INFO version_{};
    std::string error_;
};

}  // namespace platform::isapi
