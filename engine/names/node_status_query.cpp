// The NetBIOS node-status query. Its answer is not read from the socket: the reply is captured
// like any other frame, and the analysis thread that parses it hands it over through
// PendingNodeStatus, so the names are learned the same way whoever asked.

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/core/engine_state.h"
#include "engine/names/name_queries.h"
#include "engine/names/node_status_pending.h"
#include "platform/net/name_services.h"
#include "platform/runtime/waitable.h"

namespace engine {
namespace {

std::atomic<uint16_t> g_transaction{0};

}  // namespace

std::array<uint8_t, kNodeStatusRequestSize> NodeStatusRequest(uint16_t transaction) {
    std::array<uint8_t, kNodeStatusRequestSize> m{};
    m[0] = static_cast<uint8_t>(transaction >> 8);
    m[1] = static_cast<uint8_t>(transaction);
    m[5] = 1;  // one question; flags and the other counts are 0
    m[12] = 32;
    // "*" padded with NULs, each half-byte + 'A'.
    m[13] = 'C';
    m[14] = 'K';
    for (size_t i = 15; i < 45; ++i) m[i] = 'A';
    m[45] = 0;
    m[46] = 0x00;
    m[47] = 0x21;  // NBSTAT
    m[48] = 0x00;
    m[49] = 0x01;  // IN
    return m;
}
static_assert(12 + 34 + 4 == kNodeStatusRequestSize);

bool QueryNodeStatus(uint32_t address, const uint8_t* mac) {
    static constexpr uint8_t kAllOnes[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (mac && std::equal(mac, mac + 6, kAllOnes)) return false;
    std::unique_ptr<platform::net::UdpSocket> socket = platform::net::CurrentNameServices().OpenUdp();
    if (!socket || socket->Connect(address, kNetBiosNamePort) != 0) return false;

    NodeStatusPending& pending = PendingNodeStatus();
    const uint16_t transaction = static_cast<uint16_t>(g_transaction.fetch_add(1) + 1);
    const auto request = NodeStatusRequest(transaction);
    pending.Begin(address);
    if (socket->Send(request) != 0) {
        pending.Finish();
        return false;
    }
    const platform::runtime::WaitResult r =
        platform::runtime::WaitAny({&StopEvent(), &pending.reply()}, kNodeStatusWaitMs);
    if (r.Signaled(0)) {
        pending.Finish();
        return false;
    }
    // Another reply may have come just after the wait ended: whoever clears the address first
    // decides, so the answer is counted once.
    return pending.Finish();
}

}  // namespace engine
