#pragma once
// The capture device "\\.\OrbisalVR01" served as the Unix SOCK_SEQPACKET socket run/OrbisalVR01 of
// the machine root, with the request/reply protocol of include/capture/device_protocol.h. A
// connection is a handle: its open request asks the driver for the device; its reads, writes and
// adapter requests go to the driver and come back tagged; its end is the handle's cleanup and
// close. Replies may come from any thread and in any order.
//
// The socket file is reachable only by its owner and the group that owns the machine root (mode
// 0660). The device sends raw frames for whoever holds it open, so each peer is checked besides
// (SO_PEERCRED): only root and the owner of the machine root are served; any other peer is
// closed before a request of it is read.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "include/capture/device_protocol.h"

namespace platform::capture {

using ReadReply = std::function<void(::capture::DeviceStatus status, std::span<const std::uint8_t> block)>;
// `blocks`: the reply's payload, each block with its byte count before it (capture::AppendBlock).
using BlocksReply = std::function<void(::capture::DeviceStatus status, std::span<const std::uint8_t> blocks)>;
using WriteReply = std::function<void(::capture::DeviceStatus status, std::uint32_t bytes_written)>;

// The driver's side of the device. Every reply is called exactly once, from any thread, at once or
// later; a reply called after its connection ended goes nowhere.
class DeviceRequests {
public:
    virtual ~DeviceRequests() = default;
    virtual ::capture::DeviceStatus Create() = 0;
    virtual void Cleanup() = 0;
    virtual void Close() = 0;
    virtual void Read(std::uint32_t length, ReadReply reply) = 0;
    // The set's next blocks, at most `most` (device_protocol.h). A driver that keeps no read-blocks
    // requests of its own answers each with the one block of a read.
    virtual void ReadBlocks(std::uint32_t length, std::uint32_t most, BlocksReply reply);
    virtual void Write(std::span<const std::uint8_t> frame, WriteReply reply) = 0;
    // The open adapter's hardware address; none for an offline adapter.
    virtual std::optional<::capture::HardwareAddress> AdapterAddress() = 0;
};

// Sends one reply of a connection; may be called from any thread, at once or later.
using ReplySender = std::function<void(const ::capture::ReplyHeader& header, std::span<const std::uint8_t> payload)>;

// What the server does with one message of a connection, the socket apart: decodes it and hands
// it to the driver, whose answers go to `send`. `opened` is the connection's state: false until
// its open succeeded. False when the connection must end: a message that breaks the layout, a
// request before the open, or a failed open. A peer's bytes reach the driver only as a request
// that decoded whole: a write carries exactly the frame of its message. A read-blocks request
// reaches the driver asking for at most `most_blocks`, what the connection's send buffer holds.
bool HandleDeviceMessage(DeviceRequests& requests, bool& opened, std::span<const std::uint8_t> message,
                         const ReplySender& send,
                         std::uint32_t most_blocks = ::capture::kMaxBlocksPerReply);

// Whether a peer of the device socket with this user id may use it: root, or the owner of the
// machine root (whom the engine runs as).
bool DevicePeerAdmitted(uid_t peer);

class DeviceServer {
public:
    DeviceServer() = default;
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Makes the socket at `socket_path` (its folder too) and listens; nobody is served before
    // Serve. A socket left by a server that is gone is replaced; one that a live server answers
    // on, or a path that is no socket, is left alone. 0 or an errno.
    int Create(const std::string& socket_path);
    // The group the socket file gets: the owner of the machine root's group; none keeps the
    // process's own.
    static std::optional<gid_t> MachineRootGroup();

    // Starts serving on a thread of its own.
    void Serve(DeviceRequests& requests);
    // Ends serving: the open handle is cleaned up (its pending reads complete) and closed, every
    // connection ends, and the socket file is removed. Idempotent.
    void Stop();

    const std::string& socket_path() const { return socket_path_; }

private:
    struct Connection;

    void Run();
    // False when the connection must end.
    bool Handle(const std::shared_ptr<Connection>& connection, std::span<const std::uint8_t> message);
    void End(std::size_t index);
    static void Reply(Connection& connection, const ::capture::ReplyHeader& header,
                      std::span<const std::uint8_t> payload = {});

    std::string socket_path_;
    int listen_fd_ = -1;
    int wake_fd_ = -1;
    DeviceRequests* requests_ = nullptr;
    std::thread server_;
    std::vector<std::shared_ptr<Connection>> connections_;  // the server thread's
};

}  // namespace platform::capture
