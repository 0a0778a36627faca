#pragma once
// The capture driver bound to an adapter of the capture layer: frames the adapter receives are
// indicated to the data path, the whole captured frame as look-ahead (so `DiagnosticMode` 1 and 2
// both keep whole frames), and a transfer copies at once from the same bytes; frames the data path
// sends go to the adapter; the device's requests go to the data path's dispatch routines.
//
// The adapter's sends finish at once, and their writes are completed right after, not at the next
// read, write or receive burst: the capture socket never sees its own sends, so on a quiet link (or
// an offline adapter whose file is done) a write would otherwise wait without end.
//
// Read-blocks requests queue in ReadBatches; the end of each burst answers those holding blocks.
// An adapter that must lose no frame asks for room before every frame; that costs a look at the
// buffer sets only when a block was closed (or the device opened or closed) since the last look.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "drivers/nt/adapter_port.h"
#include "drivers/nt/capture_data_path.h"
#include "drivers/nt/read_batches.h"
#include "platform/capture/adapter.h"
#include "platform/capture/device_server.h"

namespace driver {

class AdapterBinding final : public AdapterPort,
                             public platform::capture::FrameSink,
                             public platform::capture::DeviceRequests {
public:
    // `adapter` is open; the data path is made here with its pools (may throw std::bad_alloc).
    AdapterBinding(const DriverSettings& settings, const LocalNetwork& local, platform::capture::Adapter& adapter);
    ~AdapterBinding() override;

    CaptureDataPath& data_path() { return *data_path_; }

    // AdapterPort
    NdisStatus TransferData(ReceiveContext context, std::uint32_t offset, std::span<std::uint8_t> buffer,
                            Packet* packet, std::uint32_t& bytes_transferred) override;
    NdisStatus Send(std::span<const std::uint8_t> frame, Packet* packet) override;

    // FrameSink
    void Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) override;
    void ReceiveComplete() override;
    bool WaitUntilOpen() override;
    bool WaitForRoom() override;
    bool Drain() override;
    void Interrupt() override;

    // DeviceRequests
    capture::DeviceStatus Create() override;
    void Cleanup() override;
    void Close() override;
    void Read(std::uint32_t length, platform::capture::ReadReply reply) override;
    void ReadBlocks(std::uint32_t length, std::uint32_t most, platform::capture::BlocksReply reply) override;
    void Write(std::span<const std::uint8_t> frame, platform::capture::WriteReply reply) override;
    std::optional<capture::HardwareAddress> AdapterAddress() override;

private:
    enum class Step { kDone, kAgain, kWait };

    // Runs `step` until it is done; between its tries that ask to wait, waits for a change of the
    // device (an open, a close, a read). False when interrupted.
    template <typename StepFn>
    bool WaitFor(StepFn step);
    void DeviceChanged();
    int SetCount() const { return settings_.multi_cpu >= 2 ? 2 : 1; }

    const DriverSettings settings_;
    platform::capture::Adapter& adapter_;
    std::unique_ptr<CaptureDataPath> data_path_;
    std::unique_ptr<ReadBatches> batches_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;
    bool interrupted_ = false;
    std::atomic<bool> interrupt_seen_{false};  // interrupted_, for the look without the lock
    // The data path's RoomChanges() when the last look found room (receive thread only); ~0: none.
    std::uint64_t room_seen_ = ~std::uint64_t{0};
};

}  // namespace driver
