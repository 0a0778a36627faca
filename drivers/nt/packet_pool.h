#pragma once
// The packets the data path lends to the adapter, all allocated up front so that the receive
// path never allocates: 30 send packets with 640-byte buffers, 60 small transfer packets of 64
// bytes and 10 large ones of the adapter's largest frame plus 64 bytes.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "drivers/nt/adapter_port.h"

namespace driver {

struct BlockDescriptor;
struct PendingWrite;

enum class PacketKind : std::uint8_t { kSend, kSmallTransfer, kLargeTransfer };

enum class TransferState : std::uint8_t {
    kIdle = 0,
    kInFlight = 11,
    kAbandoned = 12,  // its block was handed over or reused: the bytes must not be copied
};

inline constexpr std::uint32_t kSendPacketCount = 30;
inline constexpr std::uint32_t kSmallTransferPacketCount = 60;
inline constexpr std::uint32_t kLargeTransferPacketCount = 10;
inline constexpr std::uint32_t kSendBufferSize = 640;
inline constexpr std::uint32_t kSmallTransferSize = 64;
// Large transfer buffers hold the adapter's largest frame plus this much.
inline constexpr std::uint32_t kTransferSlack = 64;

struct Packet {
    PacketKind kind = PacketKind::kSend;
    std::vector<std::uint8_t> buffer;  // its full size never changes
    std::uint32_t length = 0;          // bytes of the buffer in use for a send

    // What the packet serves while it is lent out. The transfer fields are guarded by the
    // descriptor's lock while the packet is on its in-flight list.
    PendingWrite* request = nullptr;
    std::uint8_t* data = nullptr;
    std::uint32_t count = 0;
    BlockDescriptor* descriptor = nullptr;
    TransferState state = TransferState::kIdle;
    Packet* previous_in_flight = nullptr;
    Packet* next_in_flight = nullptr;

    Packet* next_free = nullptr;
};

class PacketPools {
public:
    // `transfer_size`: the size of a large transfer buffer (the adapter's largest frame + 64).
    explicit PacketPools(std::uint32_t transfer_size);

    PacketPools(const PacketPools&) = delete;
    PacketPools& operator=(const PacketPools&) = delete;

    // A free packet of that kind, or null when all are lent out.
    Packet* Pop(PacketKind kind);
    void Push(Packet* packet);

    std::uint32_t transfer_size() const { return transfer_size_; }

private:
    std::uint32_t transfer_size_;
    std::vector<std::unique_ptr<Packet>> packets_;
    std::mutex lock_;  // one lock for the three free lists
    std::array<Packet*, 3> free_{};
};

}  // namespace driver
