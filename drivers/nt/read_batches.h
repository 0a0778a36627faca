#pragma once
// The device's read-blocks requests over the data path's one-block reads. The data path keeps one
// read per buffer set; these requests queue per set, and while any waits the set always has a read
// of ours pending, so the adapter never waits for the reader between blocks. Each block the read
// brings goes to the oldest request; a request is answered once it holds the blocks it asked for,
// at the end of a burst (Flush) when it holds any, or without blocks when a read comes back empty
// (the device was cleaned up or closed, or the size selects no set).
//
// Blocks that come when no request waits are kept for the next requests, which get them at once.
// Once a set has been asked for blocks, a read of ours stays pending on it until kKeptBlocks are
// kept: the adapter fills ahead of the reader instead of waiting for each request, so a reader
// that is late to ask (a loaded machine, a reader busy with one large reply) finds its next
// blocks ready rather than stalling the adapter. Replies of one set go out in the order of their
// blocks, from no lock: a reply may ask for more at once.

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "drivers/nt/capture_data_path.h"
#include "platform/capture/device_server.h"

namespace driver {

class ReadBatches {
public:
    // Blocks a set keeps ahead of its requests (512 KB of blocks: four of the largest replies).
    static constexpr std::size_t kKeptBlocks = 64;

    ReadBatches(CaptureDataPath& data_path, std::uint32_t multi_cpu);
    ReadBatches(const ReadBatches&) = delete;
    ReadBatches& operator=(const ReadBatches&) = delete;

    void Add(std::uint32_t length, std::uint32_t most, platform::capture::BlocksReply reply);
    // The end of a burst: every request holding blocks is answered.
    void Flush();
    // The handle goes away: every request is answered without blocks and kept blocks are dropped;
    // the next open starts with none.
    void DropAll();

private:
    struct Request {
        std::uint32_t most = 0;
        platform::capture::BlocksReply reply;
        std::vector<std::uint8_t> blocks;  // the reply's payload so far
        std::uint32_t count = 0;
        capture::DeviceStatus status = capture::kStatusSuccess;  // once answered
    };

    struct Stream {
        std::mutex lock;
        std::uint32_t length = 0;
        std::deque<Request> requests;
        std::deque<Request> answered;  // to go out, in order
        bool sending = false;          // a thread sends the answered ones
        std::deque<std::vector<std::uint8_t>> kept;  // blocks that came with no request waiting
        bool asked = false;  // a request came since the last open: reads may run ahead
        bool reading = false;  // a read of ours is pending on the set
        std::vector<std::vector<std::uint8_t>> spare;  // payload buffers to use again
        std::vector<std::vector<std::uint8_t>> spare_blocks;  // kept block buffers to use again
    };

    // Under the stream's lock: a read of ours should be pending (a request waits, or the set runs
    // ahead and has room for another kept block).
    static bool WantsRead(const Stream& stream);
    // Under the stream's lock: the oldest request takes kept blocks, up to what it asked for, and
    // is answered.
    static void GiveKept(Stream& stream);

    void Read(Stream& stream);
    void OnBlock(Stream& stream, capture::DeviceStatus status, std::span<const std::uint8_t> block);
    // Under the stream's lock: the oldest request is answered, with `status` when it holds no
    // blocks.
    static void AnswerFirst(Stream& stream, capture::DeviceStatus status);
    // Without the lock: sends what was answered, unless another thread (or a reply further up
    // this thread) is at it already, which then sends these too.
    static void SendAnswers(Stream& stream);

    CaptureDataPath& data_path_;
    const std::uint32_t multi_cpu_;
    Stream streams_[2];
};

}  // namespace driver
