#include "drivers/nt/read_batches.h"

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
        if (stream.kept_count != 0) {
            // Blocks are kept only while no request waits: this one is the first, and its blocks
            // are ready now.
            Request& first = stream.requests.front();
            first.blocks.swap(stream.kept);
            first.count = stream.kept_count;
            stream.kept.clear();
            stream.kept_count = 0;
            AnswerFirst(stream, capture::kStatusSuccess);
        }
        if (!stream.requests.empty() && !stream.reading) {
            stream.reading = true;
            read = true;
        }
    }
    SendAnswers(stream);
    if (read) Read(stream);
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
        if (status != capture::kStatusSuccess || block.empty()) {
            // No block will come for this read: the oldest request gets what it holds.
            if (!stream.requests.empty()) AnswerFirst(stream, status);
        } else if (stream.requests.empty()) {
            capture::AppendBlock(stream.kept, block);
            ++stream.kept_count;
        } else {
            Request& first = stream.requests.front();
            capture::AppendBlock(first.blocks, block);
            if (++first.count >= first.most) AnswerFirst(stream, capture::kStatusSuccess);
        }
        if (!stream.requests.empty()) {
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
            stream.kept_count = 0;
        }
        SendAnswers(stream);
    }
}

}  // namespace driver
