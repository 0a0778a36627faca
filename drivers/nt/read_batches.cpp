#include "drivers/nt/read_batches.h"

#include <algorithm>
#include <utility>

namespace driver {

ReadBatches::ReadBatches(CaptureDataPath& data_path, std::uint32_t multi_cpu)
    : data_path_(data_path), multi_cpu_(multi_cpu) {
    streams_[0].length = capture::kReadSizeSet1;
    streams_[1].length = capture::kReadSizeSet2;
}

void ReadBatches::Add(std::uint32_t length, std::uint32_t most, platform::capture::BlocksReply reply) {
    const capture::ReadTarget target = capture::SelectBufferSet(length, multi_cpu_);
    if (target.set == 0) {
        // A size that selects no set: the device answers the read at once, without a block.
        data_path_.DriverRead(length, [reply = std::move(reply)](capture::DeviceStatus status,
                                                                 std::span<const std::uint8_t>) {
            reply(status, {});
        });
        return;
    }
    Stream& stream = streams_[target.set - 1];
    bool read = false;
    {
        std::lock_guard guard(stream.lock);
        std::vector<std::uint8_t> blocks;
        if (!stream.spare.empty()) {
            blocks = std::move(stream.spare.back());
            stream.spare.pop_back();
        } else {
            blocks.reserve(capture::kMaxBlocksPayload);
        }
        stream.requests.push_back({most, std::move(reply), std::move(blocks), 0, capture::kStatusSuccess});
        stream.asked = true;
        // Blocks are kept only while no request waits: this one is the first, and its blocks
        // are ready now.
        if (!stream.kept.empty()) GiveKept(stream);
        // A set running ahead starts again once half its kept blocks are gone, not at every
        // request: the adapter then fills many blocks per wake-up.
        if (!stream.reading && (!stream.requests.empty() || stream.kept.size() <= kKeptBlocks / 2)) {
            stream.reading = true;
            read = true;
        }
    }
    SendAnswers(stream);
    if (read) Read(stream);
}

bool ReadBatches::WantsRead(const Stream& stream) {
    return !stream.requests.empty() || (stream.asked && stream.kept.size() < kKeptBlocks);
}

void ReadBatches::GiveKept(Stream& stream) {
    Request& first = stream.requests.front();
    while (!stream.kept.empty() && first.count < std::max<std::uint32_t>(first.most, 1)) {
        capture::AppendBlock(first.blocks, stream.kept.front());
        ++first.count;
        stream.spare_blocks.push_back(std::move(stream.kept.front()));
        stream.kept.pop_front();
    }
    AnswerFirst(stream, capture::kStatusSuccess);
}

void ReadBatches::Read(Stream& stream) {
    // The read may complete before DriverRead returns (a closed device answers at once).
    data_path_.DriverRead(stream.length, [this, &stream](capture::DeviceStatus status,
                                                         std::span<const std::uint8_t> block) {
        OnBlock(stream, status, block);
    });
}

void ReadBatches::OnBlock(Stream& stream, capture::DeviceStatus status, std::span<const std::uint8_t> block) {
    bool read = false;
    {
        std::lock_guard guard(stream.lock);
        stream.reading = false;
        const bool got = status == capture::kStatusSuccess && !block.empty();
        if (!got) {
            // No block will come for this read: the oldest request gets what it holds. A set
            // that only ran ahead stops here until the next request (the device may be closing).
            if (!stream.requests.empty()) AnswerFirst(stream, status);
        } else if (stream.requests.empty()) {
            std::vector<std::uint8_t> copy;
            if (!stream.spare_blocks.empty()) {
                copy = std::move(stream.spare_blocks.back());
                stream.spare_blocks.pop_back();
            }
            copy.assign(block.begin(), block.end());
            stream.kept.push_back(std::move(copy));
        } else {
            Request& first = stream.requests.front();
            capture::AppendBlock(first.blocks, block);
            if (++first.count >= first.most) AnswerFirst(stream, capture::kStatusSuccess);
        }
        if (!stream.requests.empty() || (got && WantsRead(stream))) {
            stream.reading = true;
            read = true;
        }
    }
    SendAnswers(stream);
    if (read) Read(stream);
}

void ReadBatches::AnswerFirst(Stream& stream, capture::DeviceStatus status) {
    Request first = std::move(stream.requests.front());
    stream.requests.pop_front();
    first.status = first.count != 0 ? capture::kStatusSuccess : status;
    stream.answered.push_back(std::move(first));
}

void ReadBatches::SendAnswers(Stream& stream) {
    for (;;) {
        Request answer;
        {
            std::lock_guard guard(stream.lock);
            // Whoever sends goes on to the end of the queue, these included.
            if (stream.sending || stream.answered.empty()) return;
            stream.sending = true;
            answer = std::move(stream.answered.front());
            stream.answered.pop_front();
        }
        answer.reply(answer.status, answer.blocks);
        std::lock_guard guard(stream.lock);
        stream.sending = false;
        // A set never has more than a few requests waiting: their buffers are kept for the next.
        if (stream.spare.size() < 8) {
            answer.blocks.clear();
            stream.spare.push_back(std::move(answer.blocks));
        }
    }
}

void ReadBatches::Flush() {
    for (Stream& stream : streams_) {
        {
            std::lock_guard guard(stream.lock);
            // Only the oldest request can hold blocks.
            if (!stream.requests.empty() && stream.requests.front().count != 0) {
                AnswerFirst(stream, capture::kStatusSuccess);
            }
        }
        SendAnswers(stream);
    }
}

void ReadBatches::DropAll() {
    for (Stream& stream : streams_) {
        {
            std::lock_guard guard(stream.lock);
            while (!stream.requests.empty()) {
                stream.requests.front().blocks.clear();
                stream.requests.front().count = 0;
                AnswerFirst(stream, capture::kStatusSuccess);
            }
            stream.kept.clear();
            stream.asked = false;
        }
        SendAnswers(stream);
    }
}

}  // namespace driver
