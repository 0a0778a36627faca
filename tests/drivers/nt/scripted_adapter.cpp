#include "tests/drivers/nt/scripted_adapter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace driver_test {

namespace {
// The frame being indicated, as the receive context the data path hands back to TransferData.
struct Indication {
    std::span<const std::uint8_t> data;  // after the link header
};
}  // namespace

driver::NdisStatus ScriptedAdapter::Indicate(const Bytes& frame, std::size_t lookahead) {
    const auto header_size = capture::LinkHeaderLength(medium_, frame);
    if (!header_size) throw std::invalid_argument("frame shorter than its link header");
    const std::span<const std::uint8_t> all(frame);
    Indication indication{all.subspan(*header_size)};
    const std::size_t indicated = std::min(lookahead, indication.data.size());
    return path_->ProtocolReceive(&indication, all.first(*header_size),
                                  indication.data.first(indicated),
                                  static_cast<std::uint32_t>(indication.data.size()));
}

driver::NdisStatus ScriptedAdapter::TransferData(driver::ReceiveContext context,
                                                 std::uint32_t offset,
                                                 std::span<std::uint8_t> buffer,
                                                 driver::Packet* packet,
                                                 std::uint32_t& bytes_transferred) {
    const auto* indication = static_cast<const Indication*>(context);
    const auto available = indication->data.subspan(std::min<std::size_t>(offset, indication->data.size()));
    const std::size_t count = std::min(buffer.size(), available.size());
    std::lock_guard guard(lock_);
    ++transfers_;
    if (transfers_pending_) {
        pending_transfers_.push_back({packet, buffer, Bytes(available.begin(), available.begin() + count)});
        return driver::kNdisStatusPending;
    }
    if (count != 0) std::memcpy(buffer.data(), available.data(), count);
    bytes_transferred = static_cast<std::uint32_t>(count);
    return driver::kNdisStatusSuccess;
}

std::size_t ScriptedAdapter::PendingTransferCount() {
    std::lock_guard guard(lock_);
    return pending_transfers_.size();
}

std::size_t ScriptedAdapter::TransferCount() {
    std::lock_guard guard(lock_);
    return transfers_;
}

void ScriptedAdapter::CompleteTransfers(driver::NdisStatus status, std::size_t count) {
    std::vector<PendingTransfer> due;
    {
        std::lock_guard guard(lock_);
        const std::size_t n = std::min(count, pending_transfers_.size());
        due.assign(pending_transfers_.begin(), pending_transfers_.begin() + n);
        pending_transfers_.erase(pending_transfers_.begin(), pending_transfers_.begin() + n);
    }
    for (PendingTransfer& transfer : due) {
        if (!transfer.bytes.empty()) {
            std::memcpy(transfer.buffer.data(), transfer.bytes.data(), transfer.bytes.size());
        }
        path_->ProtocolTransferDataComplete(transfer.packet, status,
                                            static_cast<std::uint32_t>(transfer.bytes.size()));
    }
}

driver::NdisStatus ScriptedAdapter::Send(std::span<const std::uint8_t> frame, driver::Packet* packet) {
    std::lock_guard guard(lock_);
    sent_.emplace_back(frame.begin(), frame.end());
    if (sends_pending_) {
        pending_sends_.push_back(packet);
        return driver::kNdisStatusPending;
    }
    return send_status_;
}

std::size_t ScriptedAdapter::PendingSendCount() {
    std::lock_guard guard(lock_);
    return pending_sends_.size();
}

void ScriptedAdapter::CompleteSends(driver::NdisStatus status) {
    std::vector<driver::Packet*> due;
    {
        std::lock_guard guard(lock_);
        due.swap(pending_sends_);
    }
    for (driver::Packet* packet : due) path_->ProtocolSendComplete(packet, status);
}

std::vector<Bytes> ScriptedAdapter::Sent() {
    std::lock_guard guard(lock_);
    return sent_;
}

}  // namespace driver_test
