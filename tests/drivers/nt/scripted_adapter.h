#pragma once
// A frame source standing in for the adapter: indicates frames with a chosen look-ahead, ends
// bursts when told, answers transfers and sends at once or keeps them pending until the test
// completes them, and keeps every frame sent.

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "drivers/nt/adapter_port.h"
#include "drivers/nt/capture_data_path.h"
#include "include/capture/link_header.h"
#include "tests/drivers/nt/test_frames.h"

namespace driver_test {

class ScriptedAdapter : public driver::AdapterPort {
public:
    static constexpr std::size_t kWholeFrame = std::numeric_limits<std::size_t>::max();

    explicit ScriptedAdapter(capture::Medium medium = capture::Medium::Ethernet) : medium_(medium) {}

    void Attach(driver::CaptureDataPath& path) { path_ = &path; }

    // Indicates `frame` with `lookahead` bytes after its link header (all of them by default).
    driver::NdisStatus Indicate(const Bytes& frame, std::size_t lookahead = kWholeFrame);
    void EndBurst() { path_->ProtocolReceiveComplete(); }

    // Transfers and sends: answered at once (with `status`) or kept pending.
    void set_transfers_pending(bool pending) { transfers_pending_ = pending; }
    void set_sends_pending(bool pending) { sends_pending_ = pending; }
    void set_send_status(driver::NdisStatus status) { send_status_ = status; }

    std::size_t PendingTransferCount();
    // Completes the pending transfers, oldest first; `count` of them or all.
    void CompleteTransfers(driver::NdisStatus status = driver::kNdisStatusSuccess,
                           std::size_t count = kWholeFrame);
    std::size_t PendingSendCount();
    void CompleteSends(driver::NdisStatus status = driver::kNdisStatusSuccess);

    std::vector<Bytes> Sent();
    std::size_t TransferCount();

    // AdapterPort
    driver::NdisStatus TransferData(driver::ReceiveContext context, std::uint32_t offset,
                                    std::span<std::uint8_t> buffer, driver::Packet* packet,
                                    std::uint32_t& bytes_transferred) override;
    driver::NdisStatus Send(std::span<const std::uint8_t> frame, driver::Packet* packet) override;

private:
    struct PendingTransfer {
        driver::Packet* packet;
        std::span<std::uint8_t> buffer;
        Bytes bytes;  // what the frame had at the asked offset
    };

    capture::Medium medium_;
    driver::CaptureDataPath* path_ = nullptr;
    std::atomic<bool> transfers_pending_{false};
    std::atomic<bool> sends_pending_{false};
    driver::NdisStatus send_status_ = driver::kNdisStatusSuccess;

    std::mutex lock_;
    std::vector<PendingTransfer> pending_transfers_;
    std::vector<driver::Packet*> pending_sends_;
    std::vector<Bytes> sent_;
    std::size_t transfers_ = 0;
};

}  // namespace driver_test
