#pragma once
// The capture driver's data path: frames indicated by the adapter are filtered, stored as
// `CaptureRecord`s in the current block of one of two buffer sets and handed to the set's
// pending read at the end of each receive burst; raw frames written by user mode are sent.
//
// The device's requests (open, cleanup, close, read, write) are plain calls here; the driver
// host maps the device protocol onto them. Every read and write completes exactly once through
// its completion: at once, before the call returns, or later from another call (a read when its
// set's block is handed over or the handle is cleaned up; a write at the next read, write,
// receive-complete or cleanup after its send finished).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "drivers/nt/adapter_port.h"
#include "drivers/nt/capture_blocks.h"
#include "drivers/nt/driver_settings.h"
#include "drivers/nt/packet_pool.h"
#include "include/capture/device_protocol.h"

namespace driver {

// What a dispatch call answers when it keeps the request for a later completion.
inline constexpr capture::DeviceStatus kStatusPending = 0x00000103;

// ProtocolReceive's `held_size` when the adapter holds the whole frame.
inline constexpr std::uint32_t kWholePacket = 0xFFFFFFFF;

// What an adapter that must lose no frame (a capture file played unpaced) needs to know of one
// buffer set before it indicates more.
struct BufferSetState {
    bool block_waiting = false;    // a closed block waits for a read: the next swap would drop it
    bool read_pending = false;     // a read waits for the set's next block
    bool records_waiting = false;  // the current block holds records no read has taken
};

class CaptureDataPath {
public:
    // `largest_frame_size`: the adapter's largest frame, link header included.
    CaptureDataPath(const DriverSettings& settings, const LocalNetwork& local,
                    std::uint32_t largest_frame_size, AdapterPort& adapter);
    ~CaptureDataPath();

    CaptureDataPath(const CaptureDataPath&) = delete;
    CaptureDataPath& operator=(const CaptureDataPath&) = delete;

    // Device requests. Each returns the status it completed with, or kStatusPending.

    // One open at a time: a second gets kStatusDeviceBusy.
    capture::DeviceStatus DriverCreate();
    // The handle is going away: its pending reads complete with 0 bytes, its finished writes are
    // completed.
    capture::DeviceStatus DriverCleanup();
    // kStatusDeviceBusy when not open. Stops capture into both sets; reads still pending complete
    // with 0 bytes.
    capture::DeviceStatus DriverClose();
    // `length` 8192 reads buffer set 1, 8200 buffer set 2 (with `MultiCPU` 2 or more).
    capture::DeviceStatus DriverRead(std::uint32_t length, ReadCompletion done);
    // Sends one frame shorter than 640 bytes.
    capture::DeviceStatus DriverWrite(std::span<const std::uint8_t> frame, WriteCompletion done);

    // Adapter side (see adapter_port.h).

    // `packet_size`: the whole frame after the link header; `lookahead` may hold fewer bytes.
    // `held_size`: the bytes after the link header that the adapter holds at all, when it holds
    // fewer than `packet_size` (a frame captured short into a capture file): the record keeps at
    // most these, while its FrameLength still counts the whole frame.
    NdisStatus ProtocolReceive(ReceiveContext context, std::span<const std::uint8_t> header,
                               std::span<const std::uint8_t> lookahead, std::uint32_t packet_size,
                               std::uint32_t held_size = kWholePacket);
    void ProtocolTransferDataComplete(Packet* packet, NdisStatus status,
                                      std::uint32_t bytes_transferred);
    void ProtocolReceiveComplete();
    void ProtocolSendComplete(Packet* packet, NdisStatus status);

    // Completes the writes whose sends have finished. The dispatch routines and receive-complete
    // do it on their own; an adapter whose sends finish at once calls it after each write, so that
    // a write is not left waiting for the next frame of a quiet link.
    void CompleteQueuedWrites();

    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    // Buffer set 1 or 2. From the receive thread (it settles the block being filled first).
    BufferSetState QuerySet(int number);
    // Hands every closed block to its set's pending read, leaving the blocks being filled as they
    // are (a reader that must lose nothing makes room with it in the middle of a burst). From the
    // receive thread.
    void DeliverWaitingBlocks();
    // Raised whenever a block is closed and at every open and close of the device. While it does
    // not change, the buffer sets' closed blocks stay as they were: none is added, none replaced.
    std::uint64_t RoomChanges() const { return room_changes_.load(std::memory_order_acquire); }

private:
    struct StoredRecord {
        bool needs_transfer = false;
        std::uint8_t* data = nullptr;
        std::uint32_t count = 0;
        BlockDescriptor* descriptor = nullptr;
        std::uint64_t generation = 0;
    };

    // The part of a set's current block the receive thread has reserved for itself: records go
    // into it one after the other without a lock, and its use is counted into the block's cursor
    // and free bytes (under the block's lock) before anything looks at those. A close or an open of
    // the device starts the block afresh, which the generation shows.
    struct FillWindow {
        BlockDescriptor* block = nullptr;
        std::uint64_t generation = 0;
        std::size_t start = 0;  // the block's cursor when the window was taken
        std::size_t size = 0;   // the block's free bytes then
        std::size_t used = 0;
    };

    BufferSet& Set(int number) { return number == 2 ? set2_ : set1_; }
    FillWindow& Window(const BufferSet& set) { return &set == &set2_ ? window2_ : window1_; }

    // Receive path (receive_path.cpp).
    bool StoreCaptureRecord(std::span<const std::uint8_t> header,
                            std::span<const std::uint8_t> lookahead, std::uint32_t packet_size,
                            std::uint32_t held_size, StoredRecord& record);
    bool ReserveRecord(BufferSet& set, std::size_t length, std::uint8_t*& place,
                       BlockDescriptor*& descriptor, std::uint64_t& generation);
    // Counts the window's records into its block and gives the window up.
    void SettleWindow(BufferSet& set);
    void SwapCaptureBlock(BufferSet& set);
    bool DeliverCaptureBlock(BufferSet& set);
    NdisStatus StartTransfer(ReceiveContext context, const StoredRecord& record,
                             std::uint32_t packet_size);

    // Device side (device_requests.cpp).
    void ResetSet(BufferSet& set);
    void StopSet(BufferSet& set);
    void CompletePendingRead(BufferSet& set);

    const DriverSettings settings_;
    const LocalNetwork local_;
    AdapterPort& adapter_;

    std::vector<std::uint8_t> areas_;  // four blocks: set 1 A and B, set 2 A and B
    BufferSet set1_;
    BufferSet set2_;
    FillWindow window1_;  // the receive thread's
    FillWindow window2_;
    std::atomic<std::uint64_t> room_changes_{0};
    PacketPools pools_;

    std::mutex open_lock_;  // serialises open and close
    std::atomic<bool> open_{false};

    std::mutex write_queue_lock_;
    PendingWrite* write_queue_head_ = nullptr;
    PendingWrite* write_queue_tail_ = nullptr;
};

}  // namespace driver
