#pragma once
// One exchange on a service's control socket: the manager sends the control code (u32
// little-endian); the service answers with the manager error (u32 little-endian) and the 28-byte
// status record, then closes.

#include <cstdint>
#include <string>

#include "platform/scm/service_status.h"

namespace platform::scm {

inline constexpr std::size_t kReplySize = 4 + kServiceStatusSize;
// How long either side waits for the other's bytes. The service's handler only starts a stop,
// so its answer comes at once.
inline constexpr int kExchangeTimeoutMs = 10000;

// Only the service's own user and root may control it.
bool PeerMayControl(int fd);
bool ReadControl(int fd, std::uint32_t* control);
void WriteReply(int fd, std::uint32_t error, const ServiceStatus& status);

// Manager side: false when nothing listens at `socket_path` (the service does not run);
// otherwise true with the service's error and status.
bool ExchangeControl(const std::string& socket_path, std::uint32_t control, std::uint32_t* error,
                     ServiceStatus* status);

}  // namespace platform::scm
