#include "include/capture/transport_status.h"

#include <array>

namespace capture {

namespace {

struct StatusTexts {
    const char* engine;
    const char* diagnostics;
};

constexpr std::array<StatusTexts, kLastTransportStatus + 1> kTexts = {{
    {"No Error", "Driver OK"},
    {"Internal Error - Driver is in wait state", "Driver waiting"},
    {"The driver failed to allocate sufficient system resources", "Driver resource error"},
    {"The media type of this adapter is not supported", "Driver wrong media"},
    {"The adapter could not be put into promiscuous mode", "Promiscuous mode failed"},
    {"The adapter was not found", "No such adapter"},
    {"Unable to load VXD", "Failed to load VxD"},
    {"Unable to find adapter with MSTCP stack", "No adapter with MSTCP"},
    {"The driver is in use by another application, or was not closed properly", "Driver already active"},
    {"Unknown error when opening adapter", "Adapter unknown error"},
}};

}  // namespace

const char* TransportStatusEngineText(std::uint32_t code) {
    return code <= kLastTransportStatus ? kTexts[code].engine : nullptr;
}

const char* TransportStatusDiagnosticsText(std::uint32_t code) {
    return code <= kLastTransportStatus ? kTexts[code].diagnostics : nullptr;
}

}  // namespace capture
