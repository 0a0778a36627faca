#pragma once
// The capture blocks of the data path: four 8192-byte areas, two per buffer set, each with a
// descriptor of where the next record goes, and the set that alternates its two areas and holds
// the read waiting for its next block.
//
// Locks: a set's lock guards its counter, pending read and current and closed descriptors; a
// descriptor's lock guards its cursor, free count, generation and in-flight transfers. A
// descriptor's lock is never taken while a set's lock is held (a set's lock may be taken under a
// descriptor's, to check that the descriptor is still the one the set names). The generation is
// also read without the lock, by the receive path filling the current block it reserved.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "drivers/nt/packet_pool.h"
#include "include/capture/capture_block.h"
#include "include/capture/device_protocol.h"

namespace driver {

// Called once per read, outside every lock of the data path, with the block's bytes (none when
// the read completes without a block). The bytes are valid during the call only.
using ReadCompletion =
    std::function<void(capture::DeviceStatus status, std::span<const std::uint8_t> block)>;
// Called once per write, outside every lock of the data path.
using WriteCompletion =
    std::function<void(capture::DeviceStatus status, std::uint32_t bytes_written)>;

struct PendingRead {
    explicit PendingRead(ReadCompletion completion) : done(std::move(completion)) {}
    ReadCompletion done;
    std::array<std::uint8_t, capture::kMaxBlockSize> buffer;  // filled before it is read
};

struct PendingWrite {
    WriteCompletion done;
    std::uint32_t length = 0;
    capture::DeviceStatus status = capture::kStatusSuccess;
    std::uint32_t bytes_written = 0;
    PendingWrite* next = nullptr;
};

struct BlockDescriptor {
    std::uint8_t* base = nullptr;  // kMaxBlockSize bytes
    std::mutex lock;
    std::size_t cursor = 0;  // offset of the next record
    std::size_t free = 0;    // bytes left for records; the end mark's place is never counted
    // Raised whenever the block is started afresh: a record reserved in an earlier use must not
    // get a transfer into this one, nor a fill that began in an earlier use go on in this one.
    std::atomic<std::uint64_t> generation{0};
    Packet* in_flight = nullptr;

    // Starts the block afresh: records from offset 4, the end mark always fitting, and every
    // transfer still in flight into its earlier use abandoned. Takes the lock.
    void Initialise();

    // Under the lock.
    void AddInFlight(Packet* packet);
    void RemoveInFlight(Packet* packet);
    void AbandonInFlight();
};

struct BufferSet {
    std::mutex lock;
    std::uint32_t counter = 0;
    std::unique_ptr<PendingRead> pending;
    BlockDescriptor area_a;
    BlockDescriptor area_b;
    BlockDescriptor* current = nullptr;  // where records go; none while the device is closed
    BlockDescriptor* closed = nullptr;   // a block waiting for a read
};

}  // namespace driver
