#pragma once
// The one node-status query that may be outstanding: the address asked and the event that the
// analysis thread parsing the reply sets. The asking thread and the analysis threads meet only
// here, so the address is handed over atomically: exactly one of "answered" (the parser took
// it) and "timed out" (the asker took it back) happens for each query.

#include <atomic>
#include <cstdint>

#include "platform/runtime/event.h"

namespace engine {

class NodeStatusPending {
  public:
    // Starts a query of `address` (not 0): resets the reply event.
    void Begin(uint32_t address);
    // The parser's side: true when `source` was the pending address (now cleared, event set).
    bool Answer(uint32_t source);
    // The asker's side after its wait: true when the reply came (the parser cleared the
    // address); otherwise the address is cleared now.
    bool Finish();
    uint32_t address() const { return address_.load(std::memory_order_acquire); }
    platform::runtime::Event& reply() { return reply_; }

  private:
    std::atomic<uint32_t> address_{0};
    platform::runtime::Event reply_{platform::runtime::ResetMode::kManual, true};
};

NodeStatusPending& PendingNodeStatus();

}  // namespace engine
