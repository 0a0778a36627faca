#pragma once
// What name discovery needs of the capture side: whether the capture source runs, its write of
// one raw frame, the adapter address of the device, the medium, and the engine's own hardware
// address as the decoder knows it. The defaults are the engine's; tests replace the calls.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace engine {

struct CaptureSideCalls {
    std::function<bool()> CaptureRunning;
    std::function<bool(std::span<const uint8_t> frame)> WriteFrame;
    std::function<std::optional<std::array<uint8_t, 6>>()> AdapterAddress;
    // Hands the adapter address to the decoder as the engine's own.
    std::function<void(const std::array<uint8_t, 6>&)> SetOwnHardwareAddress;
    std::function<std::array<uint8_t, 6>()> OwnHardwareAddress;
    // The medium code of the settings (Ethernet, Token Ring or FDDI).
    std::function<int()> Medium;
};

CaptureSideCalls& CaptureSideSeam();
CaptureSideCalls DefaultCaptureSideCalls();

}  // namespace engine
