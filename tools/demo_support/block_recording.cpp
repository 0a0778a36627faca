#include "tools/demo_support/block_recording.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/capture/recording_format.h"
#include "include/capture/block_walker.h"

namespace demo {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint64_t FramesInBlock(std::vector<std::uint8_t>& block) {
    capture::BlockWalker walker{std::span<std::uint8_t>(block)};
    std::uint64_t frames = 0;
    while (walker.Next()) ++frames;
    return frames;
}

bool RecordingReader::Update() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return true;  // not made yet
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    while (offset_ < size) {
        in.seekg(static_cast<std::streamoff>(offset_));
        std::uint8_t head[engine::kBlockItemHeadSize];
        const std::uint64_t left = size - offset_;
        if (left < engine::kRecordingHeaderHeadSize) return true;
        in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(std::min<std::uint64_t>(left, sizeof(head))));
        const std::uint32_t count = Le32(head + engine::kRecordingMarkerSize);
        if (std::memcmp(head, engine::kHeaderMarker.data(), engine::kRecordingMarkerSize) == 0) {
            if (count > engine::kMaxRecordedSubnets) return false;
            const std::uint64_t item = engine::kRecordingHeaderHeadSize + std::uint64_t{count} * engine::kRecordedSubnetSize;
            if (left < item) return true;
            offset_ += item;
            continue;
        }
        if (std::memcmp(head, engine::kBlockMarker.data(), engine::kRecordingMarkerSize) != 0) return false;
        if (left < engine::kBlockItemHeadSize + std::uint64_t{count}) return true;
        std::vector<std::uint8_t> block(count);
        in.seekg(static_cast<std::streamoff>(offset_ + engine::kBlockItemHeadSize));
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(count));
        if (!in) return true;
        ++tally_.blocks;
        tally_.frames += FramesInBlock(block);
        offset_ += engine::kBlockItemHeadSize + count;
    }
    return true;
}

}  // namespace demo
