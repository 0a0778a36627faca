#pragma once
// The client side of local remote calls: a binding to an interface at an endpoint, one
// connection that carries the bind and then the calls made through it, one at a time.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/rpc/interface_id.h"
#include "platform/rpc/rpc_status.h"

namespace platform::rpc {

// How long a call waits for its answer: a call may first wait for a free call slot, and a report
// the server builds may take a while.
inline constexpr int kDefaultCallTimeoutMs = 300000;

class Binding {
public:
    Binding() = default;
    ~Binding();
    Binding(Binding&& other) noexcept;
    Binding& operator=(Binding&& other) noexcept;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // Connects to run/<endpoint> and binds the interface: kServerUnavailable when no server
    // listens there, kAccessDenied or kUnknownInterface as the server answers, kCallFailed when
    // the connection breaks.
    Status Bind(const std::string& endpoint, const InterfaceId& id,
                int timeout_ms = kDefaultCallTimeoutMs);
    // Runs operation `opnum` with its in bytes; kOk with the out bytes, the server's fault, or
    // kCallFailed when the connection breaks or the answer does not come in time (the binding
    // is then closed).
    Status Call(std::uint16_t opnum, std::span<const std::uint8_t> in, std::vector<std::uint8_t>* out);
    void Close();
    bool IsBound() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    int timeout_ms_ = kDefaultCallTimeoutMs;
};

}  // namespace platform::rpc
