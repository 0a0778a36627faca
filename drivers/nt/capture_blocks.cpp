#include "drivers/nt/capture_blocks.h"

namespace driver {

void BlockDescriptor::Initialise() {
    std::lock_guard guard(lock);
    AbandonInFlight();
    cursor = capture::kSequenceSize;
    free = capture::kMaxBlockSize - capture::kEmptyBlockSize;
    generation.fetch_add(1, std::memory_order_release);
}

void BlockDescriptor::AddInFlight(Packet* packet) {
    packet->previous_in_flight = nullptr;
    packet->next_in_flight = in_flight;
    if (in_flight != nullptr) in_flight->previous_in_flight = packet;
    in_flight = packet;
}

void BlockDescriptor::RemoveInFlight(Packet* packet) {
    if (packet->previous_in_flight != nullptr) {
        packet->previous_in_flight->next_in_flight = packet->next_in_flight;
    } else {
        in_flight = packet->next_in_flight;
    }
    if (packet->next_in_flight != nullptr) {
        packet->next_in_flight->previous_in_flight = packet->previous_in_flight;
    }
    packet->previous_in_flight = nullptr;
    packet->next_in_flight = nullptr;
}

void BlockDescriptor::AbandonInFlight() {
    // The packets stay lent to the adapter; their completions find them abandoned and only
    // return them to their pool.
    for (Packet* packet = in_flight; packet != nullptr;) {
        Packet* next = packet->next_in_flight;
        packet->state = TransferState::kAbandoned;
        packet->previous_in_flight = nullptr;
        packet->next_in_flight = nullptr;
        packet = next;
    }
    in_flight = nullptr;
}

}  // namespace driver
