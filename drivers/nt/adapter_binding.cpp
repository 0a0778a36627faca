#include "drivers/nt/adapter_binding.h"

#include <algorithm>
#include <cstring>

#include "include/capture/link_header.h"

namespace driver {

namespace {

// The frame being indicated, which TransferData copies from.
struct Indication {
    std::span<const std::uint8_t> data;  // the captured bytes after the link header
};

}  // namespace

AdapterBinding::AdapterBinding(const DriverSettings& settings, const LocalNetwork& local,
                               platform::capture::Adapter& adapter)
    : settings_(settings),
      adapter_(adapter),
      data_path_(std::make_unique<CaptureDataPath>(settings, local, adapter.LargestFrameSize(), *this)),
      batches_(std::make_unique<ReadBatches>(*data_path_, settings.multi_cpu)) {}

AdapterBinding::~AdapterBinding() {
    // The data path completes its pending reads as it goes, some of them the batches' own.
    data_path_.reset();
}

NdisStatus AdapterBinding::TransferData(ReceiveContext context, std::uint32_t offset, std::span<std::uint8_t> buffer,
                                        Packet* packet, std::uint32_t& bytes_transferred) {
    const auto* indication = static_cast<const Indication*>(context);
    const auto available = indication->data.subspan(std::min<std::size_t>(offset, indication->data.size()));
    const std::size_t count = std::min(buffer.size(), available.size());
    if (count != 0) std::memcpy(buffer.data(), available.data(), count);
    bytes_transferred = static_cast<std::uint32_t>(count);
    return kNdisStatusSuccess;
}

NdisStatus AdapterBinding::Send(std::span<const std::uint8_t> frame, Packet* packet) {
    return adapter_.Send(frame) ? kNdisStatusSuccess : kNdisStatusFailure;
}

void AdapterBinding::Receive(std::span<const std::uint8_t> frame, std::uint32_t wire_length) {
    const std::optional<std::size_t> header = capture::LinkHeaderLength(settings_.medium, frame);
    // A runt without a whole link header is no frame the adapter would indicate.
    if (!header || wire_length < frame.size()) return;
    Indication indication{frame.subspan(*header)};
    data_path_->ProtocolReceive(&indication, frame.first(*header), indication.data,
                                static_cast<std::uint32_t>(wire_length - *header),
                                static_cast<std::uint32_t>(indication.data.size()));
}

void AdapterBinding::ReceiveComplete() {
    data_path_->ProtocolReceiveComplete();
    batches_->Flush();
}

template <typename StepFn>
bool AdapterBinding::WaitFor(StepFn step) {
    std::unique_lock lock(lock_);
    for (;;) {
        if (interrupted_) return false;
        const std::uint64_t seen = generation_;
        lock.unlock();
        const Step result = step();
        lock.lock();
        if (result == Step::kDone) return true;
        if (result == Step::kWait) changed_.wait(lock, [&] { return interrupted_ || generation_ != seen; });
    }
}

bool AdapterBinding::WaitUntilOpen() {
    return WaitFor([this] { return data_path_->IsOpen() ? Step::kDone : Step::kWait; });
}

bool AdapterBinding::WaitForRoom() {
    // No block closed and no open or close since the last look found room: there still is.
    const std::uint64_t changes = data_path_->RoomChanges();
    if (changes == room_seen_ && !interrupt_seen_.load(std::memory_order_acquire)) return true;
    const bool room = WaitFor([this] {
        if (!data_path_->IsOpen()) return Step::kWait;
        for (int set = 1; set <= SetCount(); ++set) {
            const BufferSetState state = data_path_->QuerySet(set);
            if (!state.block_waiting) continue;
            if (!state.read_pending) return Step::kWait;
            // The waiting block goes to the read; the set's next swap then drops nothing. The
            // blocks being filled stay: the burst goes on.
            data_path_->DeliverWaitingBlocks();
            return Step::kAgain;
        }
        return Step::kDone;
    });
    // Counted from before the look: a change during it makes the next frame look again.
    room_seen_ = room && data_path_->IsOpen() ? changes : ~std::uint64_t{0};
    return room;
}

bool AdapterBinding::Drain() {
    return WaitFor([this] {
        // A closed device dropped its blocks: nothing is left to hand over.
        if (!data_path_->IsOpen()) return Step::kDone;
        bool left = false;
        for (int set = 1; set <= SetCount(); ++set) {
            const BufferSetState state = data_path_->QuerySet(set);
            if (!state.block_waiting && !state.records_waiting) continue;
            if (!state.read_pending) {
                left = true;
                continue;
            }
            data_path_->ProtocolReceiveComplete();
            return Step::kAgain;
        }
        // Whatever the requests gathered goes to the reader now: no burst follows the file's end,
        // and the reader asks for more only once it has them.
        batches_->Flush();
        return left ? Step::kWait : Step::kDone;
    });
}

void AdapterBinding::Interrupt() {
    std::lock_guard guard(lock_);
    interrupted_ = true;
    interrupt_seen_.store(true, std::memory_order_release);
    changed_.notify_all();
}

void AdapterBinding::DeviceChanged() {
    std::lock_guard guard(lock_);
    ++generation_;
    changed_.notify_all();
}

capture::DeviceStatus AdapterBinding::Create() {
    // Nothing a read of the previous open brought may reach this one.
    batches_->DropAll();
    const capture::DeviceStatus status = data_path_->DriverCreate();
    DeviceChanged();
    return status;
}

void AdapterBinding::Cleanup() {
    data_path_->DriverCleanup();
    batches_->DropAll();
    DeviceChanged();
}

void AdapterBinding::Close() {
    data_path_->DriverClose();
    DeviceChanged();
}

void AdapterBinding::Read(std::uint32_t length, platform::capture::ReadReply reply) {
    data_path_->DriverRead(length, std::move(reply));
    DeviceChanged();
}

void AdapterBinding::ReadBlocks(std::uint32_t length, std::uint32_t most, platform::capture::BlocksReply reply) {
    batches_->Add(length, most, std::move(reply));
    DeviceChanged();
}

void AdapterBinding::Write(std::span<const std::uint8_t> frame, platform::capture::WriteReply reply) {
    data_path_->DriverWrite(frame, std::move(reply));
    data_path_->CompleteQueuedWrites();
}

std::optional<capture::HardwareAddress> AdapterBinding::AdapterAddress() { return adapter_.HardwareAddress(); }

}  // namespace driver
