#pragma once
// One accepted connection of a server: the caller's uid is read from the socket (SO_PEERCRED),
// the first frame must bind an interface the server serves (a caller whose uid is not admitted
// is answered kAccessDenied, an identifier or version not served kUnknownInterface, and the
// connection ends); then each request runs its operation while it holds one of the server's call
// slots. This is where a caller's bytes enter a server.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/rpc/interface_id.h"
#include "platform/rpc/rpc_status.h"

namespace platform::rpc {

// Runs operation `opnum` on its in bytes: kOk with the out bytes in *out, or a fault status
// (kProcedureOutOfRange, kBadStubData) that the caller receives instead.
using Dispatcher = std::function<Status(std::uint16_t opnum, std::span<const std::uint8_t> in,
                                        std::vector<std::uint8_t>* out)>;

struct InterfaceEntry {
    InterfaceId id;
    Dispatcher dispatch;
};

// Which callers a server admits, by their uid.
using AdmitUid = std::function<bool(uid_t)>;
// The server's own uid and root.
bool AdmitOwnUidAndRoot(uid_t uid);

// At most `limit` calls at once; a further call waits for a free slot.
class CallGate {
public:
    explicit CallGate(int limit) : free_(limit > 0 ? limit : 1) {}
    void Enter();
    void Leave();

private:
    std::mutex lock_;
    std::condition_variable freed_;
    int free_;
};

struct ConnectionRules {
    const std::vector<InterfaceEntry>* interfaces = nullptr;
    AdmitUid admit;
    CallGate* gate = nullptr;
    int stop_fd = -1;  // readable once the server stops: ends the wait for the next request
    // How long a caller may take to send its next frame (a call's bytes come at once).
    int idle_timeout_ms = 60000;
};

// Serves the connection until the caller closes it, breaks the protocol, idles too long or the
// server stops. Does not close fd.
void ServeConnection(int fd, const ConnectionRules& rules);

}  // namespace platform::rpc
