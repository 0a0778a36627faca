#include "engine/actions/block_actions_state.h"

#include <atomic>
#include <mutex>

#include "engine/actions/policy_message.h"
#include "engine/core/time_now.h"
#include "platform/net/messenger_mailslot.h"

namespace engine {
namespace {

// Raised by every analysis thread without a lock in the system this replaces (two frames could
// share a number); an atomic keeps that cost and loses no step.
std::atomic<std::uint16_t> frame_counter{0};

// The library's load constructor fills the name, possibly before this file's own constructors
// have run: it is built on first use.
struct ComputerNameSlot {
    std::mutex lock;
    std::string name;  // guarded by lock
};

ComputerNameSlot& NameSlot() {
    static ComputerNameSlot slot;
    return slot;
}

}  // namespace

void LoadBlockActions(DBTime load_time, std::string name) {
    frame_counter.store(static_cast<std::uint16_t>(load_time), std::memory_order_relaxed);
    if (name.size() > platform::net::kNetBiosNameLength) name.resize(platform::net::kNetBiosNameLength);
    {
        ComputerNameSlot& slot = NameSlot();
        std::lock_guard lock(slot.lock);
        slot.name = std::move(name);
    }
    LoadPolicyServerAddress();
}

void LoadBlockActions() { LoadBlockActions(GetTimeNow(), platform::net::ComputerName()); }

std::uint16_t NextFrameIdentification() {
    return frame_counter.fetch_add(1, std::memory_order_relaxed);
}

std::string BlockingComputerName() {
    ComputerNameSlot& slot = NameSlot();
    std::lock_guard lock(slot.lock);
    return slot.name;
}

}  // namespace engine
