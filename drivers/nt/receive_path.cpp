// The receive side of the data path: frames stored as records, blocks closed and handed over,
// transfers of the part of a frame the look-ahead did not hold, and send completions.

#include <algorithm>
#include <cstring>

#include "drivers/nt/capture_data_path.h"
#include "drivers/nt/capture_filter.h"
#include "include/capture/little_endian.h"
#include "platform/runtime/clock.h"

namespace driver {

NdisStatus CaptureDataPath::ProtocolReceive(ReceiveContext context,
                                            std::span<const std::uint8_t> header,
                                            std::span<const std::uint8_t> lookahead,
                                            std::uint32_t packet_size, std::uint32_t held_size) {
    if (!open_.load(std::memory_order_acquire)) return kNdisStatusSuccess;
    StoredRecord record;
    if (!StoreCaptureRecord(header, lookahead, packet_size, held_size, record)) return kNdisStatusSuccess;
    if (!record.needs_transfer) return kNdisStatusSuccess;
    return StartTransfer(context, record, packet_size);
}

bool CaptureDataPath::StoreCaptureRecord(std::span<const std::uint8_t> header,
                                         std::span<const std::uint8_t> lookahead,
                                         std::uint32_t packet_size, std::uint32_t held_size,
                                         StoredRecord& record) {
    const std::size_t lookahead_size = lookahead.size();
    std::size_t count = 0;
    std::uint32_t key = 0;
    switch (settings_.diagnostic_mode) {
        case 1: count = std::min<std::size_t>(lookahead_size, packet_size); break;
        case 2: count = packet_size; break;
        default: {
            // The filter trusts the look-ahead less its last byte.
            const auto available = lookahead.first(lookahead_size == 0 ? 0 : lookahead_size - 1);
            const FilterResult kept = CaptureFilter(settings_, local_, header, available, packet_size);
            count = std::min(kept.count, packet_size);
            key = kept.key;
            break;
        }
    }
    // Bytes the adapter never had cannot be kept.
    count = std::min<std::size_t>(count, held_size);
    if (count == 0) return false;

    // A record that would not fit even an empty block is dropped before it can close the
    // current one: closing blocks for frames that are never stored would push unread blocks out.
    const std::size_t length = count + header.size() + capture::kRecordOverhead;
    if (length > capture::kMaxRecordLength) return false;

    BufferSet& set = settings_.multi_cpu >= 2 && key == 1 ? set2_ : set1_;
    std::uint8_t* place = nullptr;
    if (!ReserveRecord(set, length, place, record.descriptor, record.generation)) return false;

    // The reservation made the place private: it is filled outside every lock.
    capture::StoreLe64(place + capture::kRecordTimestampOffset,
                       static_cast<std::uint64_t>(platform::runtime::PerformanceCounter()));
    capture::StoreLe16(place + capture::kRecordLengthOffset, static_cast<std::uint16_t>(length));
    capture::StoreLe16(place + capture::kRecordFrameLengthOffset,
                       static_cast<std::uint16_t>(header.size() + packet_size));
    std::uint8_t* const data = place + capture::kRecordHeadSize + header.size();
    if (!header.empty()) std::memcpy(place + capture::kRecordHeadSize, header.data(), header.size());
    place[length - 1] = 0;
    // The look-ahead may end before the frame does, so a record wanting all of it takes a
    // transfer; an adapter that indicates everything it holds as look-ahead needs none.
    const bool whole_lookahead = held_size != kWholePacket && held_size <= lookahead_size;
    if (count >= lookahead_size && !(whole_lookahead && count <= lookahead_size)) {
        // Until the transfer lands, readers must see the record as holding no data.
        std::memset(data, 0, std::min<std::size_t>(count, 4));
        record.needs_transfer = true;
        record.data = data;
        record.count = static_cast<std::uint32_t>(count);
    } else {
        std::memcpy(data, lookahead.data(), count);
    }
    return true;
}

bool CaptureDataPath::ReserveRecord(BufferSet& set, std::size_t length, std::uint8_t*& place,
                                    BlockDescriptor*& descriptor, std::uint64_t& generation) {
    FillWindow& window = Window(set);
    // Most frames fit the window taken for the block: no lock. A close or an open since shows in
    // the block's generation; one that comes right after this look only starts the block afresh
    // under a record nobody will read.
    if (window.block != nullptr && window.size - window.used >= length &&
        window.block->generation.load(std::memory_order_acquire) == window.generation) {
        place = window.block->base + window.start + window.used;
        window.used += length;
        descriptor = window.block;
        generation = window.generation;
        return true;
    }
    SettleWindow(set);
    for (int attempt = 0; attempt < 2; ++attempt) {
        BlockDescriptor* current = nullptr;
        {
            std::lock_guard set_guard(set.lock);
            current = set.current;
        }
        if (current == nullptr) return false;
        {
            std::lock_guard guard(current->lock);
            {
                // The device may have been closed since: a closed set takes no record.
                std::lock_guard set_guard(set.lock);
                if (set.current != current) return false;
            }
            if (current->free >= length) {
                // The rest of the block becomes the window; this record is its first.
                window.block = current;
                window.generation = current->generation.load(std::memory_order_relaxed);
                window.start = current->cursor;
                window.size = current->free;
                window.used = length;
                place = current->base + current->cursor;
                descriptor = current;
                generation = window.generation;
                return true;
            }
        }
        if (attempt == 0) SwapCaptureBlock(set);
    }
    return false;
}

void CaptureDataPath::SettleWindow(BufferSet& set) {
    FillWindow& window = Window(set);
    if (window.block == nullptr) return;
    {
        std::lock_guard guard(window.block->lock);
        // A block started afresh since keeps nothing of the window.
        if (window.block->generation.load(std::memory_order_relaxed) == window.generation) {
            window.block->cursor = window.start + window.used;
            window.block->free = window.size - window.used;
        }
    }
    window = FillWindow{};
}

void CaptureDataPath::SwapCaptureBlock(BufferSet& set) {
    SettleWindow(set);
    BlockDescriptor* closing = nullptr;
    BlockDescriptor* next = nullptr;
    std::uint32_t sequence = 0;
    {
        std::lock_guard set_guard(set.lock);
        if (set.current == nullptr) return;
        closing = set.current;
        next = (set.counter & 1) != 0 ? &set.area_a : &set.area_b;
        sequence = ++set.counter;
        // A block still waiting for a read is replaced: the reader sees a gap in the numbers.
        set.closed = closing;
        set.current = next;
    }
    room_changes_.fetch_add(1, std::memory_order_release);
    {
        std::lock_guard guard(closing->lock);
        capture::StoreLe32(closing->base, sequence);
        capture::StoreLe32(closing->base + closing->cursor, 0);
    }
    next->Initialise();
}

NdisStatus CaptureDataPath::StartTransfer(ReceiveContext context, const StoredRecord& record,
                                          std::uint32_t packet_size) {
    const std::uint32_t transfer_size = pools_.transfer_size();
    if (packet_size > transfer_size) return kNdisStatusFailure;
    Packet* packet = nullptr;
    if (record.count > kSmallTransferSize) {
        if (record.count > transfer_size) return kNdisStatusFailure;
        packet = pools_.Pop(PacketKind::kLargeTransfer);
    } else {
        packet = pools_.Pop(PacketKind::kSmallTransfer);
    }
    // Without a packet the record keeps its zeroed data start, which readers skip.
    if (packet == nullptr) return kNdisStatusResources;

    packet->data = record.data;
    packet->count = record.count;
    packet->descriptor = record.descriptor;
    {
        std::lock_guard guard(record.descriptor->lock);
        if (record.descriptor->generation.load(std::memory_order_relaxed) != record.generation) {
            // The block was started afresh since the record was reserved (the device was closed):
            // the bytes would land in someone else's record.
            packet->data = nullptr;
            packet->descriptor = nullptr;
            pools_.Push(packet);
            return kNdisStatusSuccess;
        }
        packet->state = TransferState::kInFlight;
        record.descriptor->AddInFlight(packet);
    }
    std::uint32_t transferred = 0;
    const NdisStatus status = adapter_.TransferData(
        context, 0, std::span<std::uint8_t>(packet->buffer.data(), record.count), packet,
        transferred);
    if (status != kNdisStatusPending) ProtocolTransferDataComplete(packet, status, transferred);
    return kNdisStatusSuccess;
}

void CaptureDataPath::ProtocolTransferDataComplete(Packet* packet, NdisStatus status,
                                                   std::uint32_t bytes_transferred) {
    BlockDescriptor* descriptor = packet->descriptor;
    {
        // The copy stays under the lock, so that a hand-over of the block, which abandons its
        // transfers under the same lock, never copies a record half written.
        std::lock_guard guard(descriptor->lock);
        if (packet->state == TransferState::kInFlight) {
            descriptor->RemoveInFlight(packet);
            if (status == kNdisStatusSuccess && bytes_transferred == packet->count) {
                std::memcpy(packet->data, packet->buffer.data(), packet->count);
            }
        }
        packet->state = TransferState::kIdle;
    }
    packet->data = nullptr;
    packet->descriptor = nullptr;
    pools_.Push(packet);
}

bool CaptureDataPath::DeliverCaptureBlock(BufferSet& set) {
    BlockDescriptor* current = nullptr;
    BlockDescriptor* closed = nullptr;
    bool pending = false;
    {
        std::lock_guard set_guard(set.lock);
        current = set.current;
        closed = set.closed;
        pending = set.pending != nullptr;
    }
    if (closed == nullptr && pending && current != nullptr) {
        bool transfer_in_flight = false;
        {
            std::lock_guard guard(current->lock);
            transfer_in_flight = current->in_flight != nullptr;
        }
        if (!transfer_in_flight) SwapCaptureBlock(set);
    }

    std::unique_ptr<PendingRead> read;
    {
        std::lock_guard set_guard(set.lock);
        if (set.closed == nullptr || set.pending == nullptr) return false;
        read = std::move(set.pending);
        closed = set.closed;
    }
    std::size_t size = 0;
    {
        std::lock_guard guard(closed->lock);
        bool still_closed = false;
        {
            std::lock_guard set_guard(set.lock);
            still_closed = set.closed == closed;
        }
        // A close in between took the block away: the read gets nothing.
        if (still_closed) {
            closed->AbandonInFlight();
            size = capture::kMaxBlockSize - closed->free;
            if (size < 1 || size > capture::kMaxBlockSize) size = 0;
            if (size != 0) std::memcpy(read->buffer.data(), closed->base, size);
        }
    }
    {
        std::lock_guard set_guard(set.lock);
        if (set.closed == closed) set.closed = nullptr;
    }
    read->done(capture::kStatusSuccess, std::span<const std::uint8_t>(read->buffer.data(), size));
    return true;
}

void CaptureDataPath::ProtocolReceiveComplete() {
    DeliverCaptureBlock(set1_);
    if (settings_.multi_cpu >= 2) DeliverCaptureBlock(set2_);
    CompleteQueuedWrites();
}

void CaptureDataPath::DeliverWaitingBlocks() {
    for (BufferSet* set : {&set1_, &set2_}) {
        bool waiting = false;
        {
            std::lock_guard set_guard(set->lock);
            waiting = set->closed != nullptr && set->pending != nullptr;
        }
        if (waiting) DeliverCaptureBlock(*set);
    }
}

BufferSetState CaptureDataPath::QuerySet(int number) {
    BufferSet& set = Set(number);
    SettleWindow(set);
    BufferSetState state;
    BlockDescriptor* current = nullptr;
    {
        std::lock_guard set_guard(set.lock);
        state.block_waiting = set.closed != nullptr;
        state.read_pending = set.pending != nullptr;
        current = set.current;
    }
    if (current != nullptr) {
        std::lock_guard guard(current->lock);
        state.records_waiting = current->cursor > capture::kSequenceSize;
    }
    return state;
}

void CaptureDataPath::ProtocolSendComplete(Packet* packet, NdisStatus status) {
    PendingWrite* request = packet->request;
    packet->request = nullptr;
    request->status = status;
    request->bytes_written = status == kNdisStatusSuccess ? request->length : 0;
    {
        std::lock_guard guard(write_queue_lock_);
        request->next = nullptr;
        if (write_queue_tail_ != nullptr) {
            write_queue_tail_->next = request;
        } else {
            write_queue_head_ = request;
        }
        write_queue_tail_ = request;
    }
    packet->length = static_cast<std::uint32_t>(packet->buffer.size());
    pools_.Push(packet);
}

}  // namespace driver
