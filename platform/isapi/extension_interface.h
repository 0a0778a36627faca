#pragma once
// The interface between the web server vtlweb and a web extension library it loads: the
// extension exports `GetExtensionVersion` (called once, when it is loaded) and
// `HttpExtensionProc` (called once per request addressed to it, on the server's threads, several
// at once). The request reaches the extension as an `EXTENSION_CONTROL_BLOCK`; the extension
// reads the rest of the body, the server variables, and sends its answer through the block's
// four server functions, each of which takes the block's connection handle.
//
// The block is an in-process struct of natural width: the connection is a handle-table index,
// never a pointer the extension could keep or forge into server memory.

#include <cstdint>

namespace platform::isapi {

// A request's entry in the server's table of requests in progress; 0 is never a live request.
using ConnectionHandle = std::uint64_t;

// What `HttpExtensionProc` answers when it has handled the request.
inline constexpr std::uint32_t HSE_STATUS_SUCCESS = 1;

// The request of `ServerSupportFunction` that sends the response's status and header lines:
// `buffer` holds the status text ("302 Found"; null or empty gives "200 OK"), `data` the header
// lines, each ended by CR LF, and an empty line after the last. Bytes after that empty line are
// the start of the body, as on a server that writes the header text as it stands.
inline constexpr std::uint32_t HSE_REQ_SEND_RESPONSE_HEADER = 3;

// The version the extension was written for, packed as (major << 16) | minor.
inline constexpr std::uint32_t MakeExtensionVersion(std::uint16_t major, std::uint16_t minor) {
    return (static_cast<std::uint32_t>(major) << 16) | minor;
}

inline constexpr std::uint32_t kExtensionDescriptionLength = 256;

struct HSE_VERSION_INFO {
    std::uint32_t extension_version = 0;
    char description[kExtensionDescriptionLength] = {};
};

// Copies the server variable `name` with its NUL into `buffer`, of *size bytes. true with *size
// set to the bytes written, the NUL included; false when the variable is unknown (*size 0) or
// the buffer is too small (*size set to the bytes it needs).
using GetServerVariableFunction = bool (*)(ConnectionHandle connection, const char* name,
                                           void* buffer, std::uint32_t* size);
// Adds *bytes bytes to the response's body. `reserved` is 0.
using WriteClientFunction = bool (*)(ConnectionHandle connection, const void* buffer,
                                     std::uint32_t* bytes, std::uint32_t reserved);
// Reads at most *size bytes of the body beyond those preloaded; *size becomes the count read,
// 0 when the body has been read to its end.
using ReadClientFunction = bool (*)(ConnectionHandle connection, void* buffer,
                                    std::uint32_t* size);
// The server's other services, chosen by `request`; vtlweb knows HSE_REQ_SEND_RESPONSE_HEADER.
using ServerSupportFunctionFunction = bool (*)(ConnectionHandle connection, std::uint32_t request,
                                               void* buffer, std::uint32_t* size, void* data);

struct EXTENSION_CONTROL_BLOCK {
    std::uint32_t size = sizeof(EXTENSION_CONTROL_BLOCK);
    std::uint32_t version = 0;  // the server's interface version, as extension_version above
    ConnectionHandle connection = 0;
    std::uint32_t status_code = 0;  // the status the extension may set; the header's status wins
    const char* method = "";        // "GET", "POST", ...
    const char* query_string = "";  // after "?", as it came (still percent-encoded)
    const char* path_info = "";     // what followed the extension's name in the path
    const char* content_type = "";
    std::uint32_t total_bytes = 0;      // the body's length
    std::uint32_t available_bytes = 0;  // the first part of the body, preloaded in available_data
    const std::uint8_t* available_data = nullptr;

    GetServerVariableFunction GetServerVariable = nullptr;
    WriteClientFunction WriteClient = nullptr;
    ReadClientFunction ReadClient = nullptr;
    ServerSupportFunctionFunction ServerSupportFunction = nullptr;
};

// The two exports of an extension library, by these names.
inline constexpr char kGetExtensionVersionName[] = "GetExtensionVersion";
inline constexpr char kHttpExtensionProcName[] = "HttpExtensionProc";
using GetExtensionVersionFunction = bool (*)(HSE_VERSION_INFO* version);
using HttpExtensionProcFunction = std::uint32_t (*)(EXTENSION_CONTROL_BLOCK* block);

}  // namespace platform::isapi
