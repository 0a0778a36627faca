#include "tools/demo_support/block_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "include/capture/block_walker.h"
#include "include/capture/recording_format.h"

namespace demo {
namespace {

// What one read of the file takes at most.
constexpr std::size_t kReadSize = 1 << 20;

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint64_t FramesInBlock(std::span<std::uint8_t> block) {
    capture::BlockWalker walker{block};
    std::uint64_t frames = 0;
    while (walker.Next()) ++frames;
    return frames;
}

RecordingReader::~RecordingReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecordingReader::Update() {
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return true;  // not made yet
    }
    if (chunk_.empty()) chunk_.resize(kReadSize);
    for (;;) {
        const ssize_t got = ::pread(fd_, chunk_.data(), chunk_.size(), static_cast<off_t>(read_to_));
        if (got <= 0) return true;
        pending_.insert(pending_.end(), chunk_.begin(), chunk_.begin() + got);
        read_to_ += static_cast<std::uint64_t>(got);
        if (!CountItems()) return false;
        if (static_cast<std::size_t>(got) < kReadSize) return true;
    }
}

bool RecordingReader::CountItems() {
    std::size_t at = 0;
    for (;;) {
        const std::size_t left = pending_.size() - at;
        if (left < capture::kRecordingHeaderHeadSize) break;
        const std::uint8_t* head = pending_.data() + at;
        const std::uint32_t count = Le32(head + capture::kRecordingMarkerSize);
        if (std::memcmp(head, capture::kHeaderMarker.data(), capture::kRecordingMarkerSize) == 0) {
            if (count > capture::kMaxRecordedSubnets) return false;
            const std::size_t item = capture::kRecordingHeaderHeadSize + std::size_t{count} * capture::kRecordedSubnetSize;
            if (left < item) break;
            at += item;
            continue;
        }
        if (std::memcmp(head, capture::kBlockMarker.data(), capture::kRecordingMarkerSize) != 0) return false;
        if (left < capture::kBlockItemHeadSize || left - capture::kBlockItemHeadSize < count) break;
        ++tally_.blocks;
        tally_.frames += FramesInBlock(std::span<std::uint8_t>(pending_.data() + at + capture::kBlockItemHeadSize, count));
        at += capture::kBlockItemHeadSize + count;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

}  // namespace demo
