#include "engine/names/node_status_pending.h"

namespace engine {

void NodeStatusPending::Begin(uint32_t address) {
    reply_.Reset();
    address_.store(address, std::memory_order_release);
}

bool NodeStatusPending::Answer(uint32_t source) {
    if (source == 0) return false;
    uint32_t expected = source;
    if (!address_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return false;
    reply_.Set();
    return true;
}

bool NodeStatusPending::Finish() {
    return address_.exchange(0, std::memory_order_acq_rel) == 0;
}

NodeStatusPending& PendingNodeStatus() {
    static NodeStatusPending pending;
    return pending;
}

}  // namespace engine
