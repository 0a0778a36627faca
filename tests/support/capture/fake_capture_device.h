#pragma once
// A fake capture device for tests. It listens on a device socket, answers the device protocol as
// the driver does (one open at a time, reads selecting a buffer set by their size, one pending
// read per set, read-blocks requests queued per set, writes below 640 bytes sent), serves the
// blocks a test queues for each set (a read-blocks request gets all those queued, up to the most it
// asked for, as a burst's end would answer it), gives the adapter address the test sets, and
// records every frame it sends, byte for byte.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "include/capture/device_protocol.h"

namespace test_support {

class FakeCaptureDevice {
public:
    using Frame = std::vector<std::uint8_t>;

    // A bound on how long a test waits for the device before it fails; no test relies on it.
    static constexpr std::chrono::seconds kWaitLimit{20};

    // Serves at `socket_path`, normally capture::DeviceSocketPath() of a test's machine root;
    // its folder is made when missing.
    explicit FakeCaptureDevice(std::filesystem::path socket_path);
    ~FakeCaptureDevice();
    FakeCaptureDevice(const FakeCaptureDevice&) = delete;
    FakeCaptureDevice& operator=(const FakeCaptureDevice&) = delete;

    // Binds the socket and starts serving; false when the socket cannot be made.
    bool Start();
    // Stops serving and removes the socket; an open client sees its connection end.
    void Stop();

    const std::filesystem::path& SocketPath() const { return socket_path_; }

    // `MultiCPU` as the driver read it (default 1: reads of 8200 bytes are refused).
    void SetMultiCpu(std::uint32_t multi_cpu);
    // The open adapter's hardware address; none for an offline adapter (the default).
    void SetAdapterAddress(std::optional<capture::HardwareAddress> address);

    // Queues one block for buffer set 1 or 2; the set's pending read, or its next one, gets it
    // exactly as given.
    void QueueBlock(int set, Frame block);

    // Every frame sent so far, in the order the writes came.
    std::vector<Frame> WrittenFrames() const;

    // Waits until a read (or `count` reads, of either kind) is pending on `set`, or until `count`
    // frames have been written, or until the device is not open; false when the wait limit passed
    // first.
    bool WaitForPendingRead(int set, std::size_t count = 1);
    bool WaitForWrittenFrames(std::size_t count);
    bool WaitUntilClosed();

    // Opens of the device that succeeded so far.
    std::size_t OpenCount() const;

private:
    struct Connection {
        int fd = -1;
        bool opened = false;
    };

    struct PendingRead {
        std::uint32_t tag = 0;
        capture::RequestKind kind = capture::RequestKind::kRead;
        std::uint32_t most = 1;
    };

    void Serve();
    // False when the connection must be dropped.
    bool HandleMessage(Connection& connection, std::span<const std::uint8_t> message);
    void Reply(int fd, const capture::ReplyHeader& header, std::span<const std::uint8_t> payload = {});
    void DeliverBlocks();
    void DropConnection(std::size_t index);
    void Wake();

    std::filesystem::path socket_path_;
    int listen_fd_ = -1;
    int wake_fd_ = -1;
    std::thread server_;
    std::vector<Connection> connections_;  // used by the server thread only

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::uint32_t multi_cpu_ = 1;
    std::optional<capture::HardwareAddress> adapter_;
    std::deque<Frame> queued_[2];
    std::deque<PendingRead> pending_reads_[2];  // the reads waiting on each set, oldest first
    int open_fd_ = -1;                              // the connection that holds the device
    std::size_t open_count_ = 0;
    std::vector<Frame> written_;
};

}  // namespace test_support
