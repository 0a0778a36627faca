#pragma once
// The exports of libVtlTrnsp.so, the Windows 95 family's transport library, as the engine and the
// diagnostics program bind them by name.
//
//   OrbInit (address texts, status out) -> BOOL: OrbInitEx with mode 0.
//   OrbInitEx (address texts, status out, mode) -> BOOL: opens the session and one adapter. The
//     address texts are two pointers to caller buffers of at least 20 bytes (either may be null)
//     that get the opened adapter's IPv4 address and mask as dotted text; the status is a
//     `TransportStatus`. Mode 2 keeps whole frames (the diagnostics program); the engine passes 0.
//   OrbRead (buffer, size) -> bytes of one `CaptureBlock`, after at most a second without frames.
//   OrbWrite (frame, length) -> 1 once the frame is queued for sending; 0 for a frame of more than
//     4060 bytes, which never fits the send ring.
//   OrbDeinit (): closes the adapter and the session and lowers the use count.
//   OrbDebug (a, b) -> BOOL: the VxD's debug call.
//   OpenRegistrySearch, GetNextAdapter, GetIPConfiguration, CloseRegistrySearch: the adapter
//     search (drivers/win95/adapter_search.h).

#include <cstdint>

extern "C" {

typedef std::int32_t (*OrbInitFunction)(char** address_texts, std::uint32_t* status);
typedef std::int32_t (*OrbInitExFunction)(char** address_texts, std::uint32_t* status, std::uint32_t mode);
typedef std::int32_t (*OrbReadFunction)(std::uint8_t* buffer, std::int32_t size);
typedef std::int32_t (*OrbWriteFunction)(const std::uint8_t* frame, std::int32_t length);
typedef void (*OrbDeinitFunction)();
typedef std::int32_t (*OrbDebugFunction)(std::uint32_t a, std::uint32_t b);

}

namespace transport {

// The library's file, found beside the running program.
inline constexpr const char* kTransportLibraryName = "libVtlTrnsp.so";
// The two address texts' buffers hold at least this many bytes.
inline constexpr int kAddressTextSize = 20;

}  // namespace transport
