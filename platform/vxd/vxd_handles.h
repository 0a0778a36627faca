#pragma once
// The handles the shared records carry where the library and the VxD once passed addresses:
// memory the library shares with the VxD (the send ring, the receive area, an AdapterRecord) and
// the event the VxD signals. A handle is a 32-bit number, never 0, that names its object until it
// is released; the owner releases it before it frees the object.

#include <cstdint>
#include <span>

#include "platform/runtime/event.h"

namespace platform::vxd {

// 0 when the table is full.
std::uint32_t RegisterArea(std::span<std::uint8_t> area);
void ReleaseArea(std::uint32_t handle);
// The area, or an empty span for a handle that names none.
std::span<std::uint8_t> FindArea(std::uint32_t handle);

// The event's handle for the VxD (what the system's VxD-handle service gave); 0 when the table is
// full.
std::uint32_t RegisterEvent(runtime::Event& event);
void ReleaseEvent(std::uint32_t handle);
// The event, or null.
runtime::Event* FindEvent(std::uint32_t handle);

}  // namespace platform::vxd
