#pragma once
// One adapter the VxD opened for an `AdapterRecord`: a capture-layer adapter whose frames become
// `CaptureRecord`s in the device's receive store, and through which the device sends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "drivers/nt/driver_settings.h"
#include "platform/capture/adapter.h"
#include "platform/vxd/vxd_device.h"

namespace platform::vxd {

class VxdAdapter final : public capture::FrameSink {
public:
    VxdAdapter(VxdDevice& device, std::uint32_t mode);
    ~VxdAdapter() override;
    VxdAdapter(const VxdAdapter&) = delete;
    VxdAdapter& operator=(const VxdAdapter&) = delete;

    // Opens `adapter` (made for `choice`) and starts its frames; the `TransportStatus` of the open.
    std::uint32_t Open(const VxdAdapterChoice& choice, std::unique_ptr<capture::Adapter> adapter);
    bool Send(std::span<const std::uint8_t> frame);
    // Idempotent; the receive thread has ended when it returns.
    void Close();

    // FrameSink
    void Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) override;
    void ReceiveComplete() override;
    bool WaitUntilOpen() override;
    bool WaitForRoom() override;
    bool Drain() override;
    void Interrupt() override;

private:
    VxdDevice& device_;
    const std::uint32_t mode_;
    driver::DriverSettings settings_;
    driver::LocalNetwork local_;
    std::unique_ptr<capture::Adapter> adapter_;
    std::atomic<bool> interrupted_{false};
    std::vector<std::uint8_t> record_;  // the receive thread's
};

// The default adapter of a choice: the offline adapter, or the live interface.
std::unique_ptr<capture::Adapter> MakeCaptureAdapter(const VxdAdapterChoice& choice);

}  // namespace platform::vxd
