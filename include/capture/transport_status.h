#pragma once
// `TransportStatus`: why opening a capture adapter through the transport library failed. The
// engine shows the long text, the diagnostics program the short one.

#include <cstdint>

namespace capture {

enum TransportStatus : std::uint32_t {
    TRANSPORT_OK = 0,
    TRANSPORT_WAITING = 1,
    TRANSPORT_NO_RESOURCES = 2,
    TRANSPORT_WRONG_MEDIA = 3,
    TRANSPORT_PROMISCUOUS_FAILED = 4,
    TRANSPORT_NO_SUCH_ADAPTER = 5,
    TRANSPORT_VXD_LOAD_FAILED = 6,
    TRANSPORT_NO_MSTCP_ADAPTER = 7,
    TRANSPORT_ALREADY_ACTIVE = 8,
    TRANSPORT_ADAPTER_ERROR = 9,
};

inline constexpr std::uint32_t kLastTransportStatus = TRANSPORT_ADAPTER_ERROR;

// The engine's text for a code 0-9, or null for any other code (the engine then reports its
// unknown-error message instead).
const char* TransportStatusEngineText(std::uint32_t code);

// The diagnostics program's text for a code 0-9, or null for any other code.
const char* TransportStatusDiagnosticsText(std::uint32_t code);

}  // namespace capture
