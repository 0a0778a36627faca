#include "common/user_groups/node_address.h"

#include <mutex>

namespace user_groups {
namespace {

// The call is replaced at a program's start (and by tests) while other threads may read groups.
std::mutex g_lock;
NodeAddressCall g_call;

}  // namespace

uint32_t NodeAddress(uint32_t id) {
    NodeAddressCall call;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        call = g_call;
    }
    // Called outside the lock: the engine's identity tables take locks of their own, and may be
    // asked while their holder looks up a node's group.
    return call ? call(id) : 0;
}

void SetNodeAddressCall(NodeAddressCall call) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_call = std::move(call);
}

}  // namespace user_groups
