#pragma once
// `TransportSession`: one opening of the capture VxD by the transport library, with the send ring
// and the receive area registered with it, the event it signals, and the adapters opened through
// it, each described to the VxD by an `AdapterRecord`.
//
// Reads and writes may come from different threads: a read holds the read mutex, a write the
// write mutex, and closing an adapter or tearing the session down takes both (read first). A read
// or write that comes after the teardown finds no VxD and gives nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "drivers/win95/send_ring.h"
#include "platform/runtime/event.h"
#include "platform/vxd/vxd_device.h"

namespace transport {

class TransportSession {
public:
    // An open session (the VxD opened, the event set, the ring and the area accepted), or null
    // after tearing down whatever was done.
    static std::shared_ptr<TransportSession> Open();

    ~TransportSession();
    TransportSession(const TransportSession&) = delete;
    TransportSession& operator=(const TransportSession&) = delete;

    // Opens one adapter by its instance name (at most 63 characters kept) with the mode; the
    // `TransportStatus` of the open (0: opened and kept in the session's list).
    std::uint32_t OpenAdapter(const std::string& name, std::uint32_t mode);
    bool HasAdapter();
    // Closes the first adapter of the list, if any.
    void CloseAdapter();
    // Closes every adapter and lets the VxD go. Idempotent.
    void TearDown();

    // `OrbRead`: one `CaptureBlock` in `buffer` and its byte count; 0 when nothing can be read.
    int Read(std::span<std::uint8_t> buffer);
    // `OrbWrite`: 1 once the frame is queued; 0 for a frame that can never fit the ring.
    int Write(std::span<const std::uint8_t> frame);
    // `OrbDebug`: the device control call's result.
    bool Debug(std::uint32_t a, std::uint32_t b);

private:
    struct AdapterRecord;

    TransportSession();
    bool Control(std::uint32_t code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output = {});
    bool Register(std::uint32_t code, std::uint32_t handle, std::uint32_t size);
    void Release(std::uint32_t code, std::uint32_t handle, std::uint32_t size);
    void RelinkLocked();
    void CloseAdapterLocked(std::size_t index);
    std::uint32_t ContextLocked();

    // The adapter list and the VxD handle change only under both.
    std::mutex read_mutex_;
    std::mutex write_mutex_;

    std::unique_ptr<platform::vxd::VxdDevice> vxd_;
    std::vector<std::unique_ptr<AdapterRecord>> adapters_;
    SendRing ring_;
    std::unique_ptr<std::uint8_t[]> area_;
    std::uint32_t ring_handle_ = 0;
    std::uint32_t area_handle_ = 0;
    bool ring_registered_ = false;
    bool area_registered_ = false;
    platform::runtime::Event event_{platform::runtime::ResetMode::kAuto};
    std::uint32_t event_handle_ = 0;
    bool event_registered_ = false;
    std::uint32_t block_counter_ = 0;  // under the read mutex
};

}  // namespace transport
