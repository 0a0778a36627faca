#include "engine/decode/service_port.h"

#include "include/console/console_port.h"

namespace engine {

namespace {

constexpr uint16_t kSocksPort = 1080;
constexpr uint16_t kHighestReservedPort = 1024;

constexpr uint16_t kHighestServiceSocket = 3000;
constexpr uint16_t kDynamicSocketsLow = 0x4000;
constexpr uint16_t kDynamicSocketsHigh = 0x6000;

bool IsDynamicSocket(uint16_t socket) {
    return socket >= kDynamicSocketsLow && socket <= kDynamicSocketsHigh;
}

}  // namespace

bool IsWellKnownPort(uint16_t port) {
    return port <= kHighestReservedPort || port == kSocksPort || port == console::kConsolePort;
}

ServicePortChoice ChooseIpServicePort(uint16_t src_port, uint16_t dst_port, bool src_local,
                                      bool dst_local) {
    const bool src_known = IsWellKnownPort(src_port);
    const bool dst_known = IsWellKnownPort(dst_port);
    bool destination_is_service;
    if (src_known != dst_known) {
        destination_is_service = dst_known;
    } else {
        destination_is_service = src_local && !dst_local;
    }
    if (destination_is_service) return {dst_port, src_port, true};
    return {src_port, dst_port, false};
}

uint16_t ChooseServicePort(uint16_t s, uint16_t d) {
    if (d <= kHighestServiceSocket) return d;
    if (IsDynamicSocket(s)) return d;
    if (s <= kHighestServiceSocket) return s;
    if (!IsDynamicSocket(d)) return d;
    return s;
}

}  // namespace engine
