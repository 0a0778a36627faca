#include "drivers/nt/packet_pool.h"

namespace driver {

PacketPools::PacketPools(std::uint32_t transfer_size) : transfer_size_(transfer_size) {
    auto make = [this](PacketKind kind, std::uint32_t count, std::uint32_t size) {
        for (std::uint32_t i = 0; i < count; ++i) {
            auto packet = std::make_unique<Packet>();
            packet->kind = kind;
            packet->buffer.assign(size, 0);
            packet->length = size;
            Push(packet.get());
            packets_.push_back(std::move(packet));
        }
    };
    make(PacketKind::kSend, kSendPacketCount, kSendBufferSize);
    make(PacketKind::kSmallTransfer, kSmallTransferPacketCount, kSmallTransferSize);
    make(PacketKind::kLargeTransfer, kLargeTransferPacketCount, transfer_size);
}

Packet* PacketPools::Pop(PacketKind kind) {
    std::lock_guard guard(lock_);
    Packet*& head = free_[static_cast<std::size_t>(kind)];
    Packet* packet = head;
    if (packet != nullptr) {
        head = packet->next_free;
        packet->next_free = nullptr;
    }
    return packet;
}

void PacketPools::Push(Packet* packet) {
    std::lock_guard guard(lock_);
    Packet*& head = free_[static_cast<std::size_t>(packet->kind)];
    packet->next_free = head;
    head = packet;
}

}  // namespace driver
