#include "include/capture/device_protocol.h"

#include <algorithm>
#include <cstring>

#include "include/capture/little_endian.h"
#include "platform/fs/machine_root.h"

namespace capture {

namespace {

bool IsKnownKind(std::uint16_t kind) {
    return kind >= static_cast<std::uint16_t>(RequestKind::kOpen) &&
           kind <= static_cast<std::uint16_t>(RequestKind::kReadBlocks);
}

// Whether a read-blocks payload is whole blocks of 1 to 8192 bytes, at most the most a reply
// carries.
bool IsBlockList(std::span<const std::uint8_t> payload) {
    std::uint32_t blocks = 0;
    while (!payload.empty()) {
        if (payload.size() < kBlockCountSize || ++blocks > kMaxBlocksPerReply) return false;
        const std::uint32_t size = LoadLe32(payload.data());
        if (size == 0 || size > kMaxBlockSize || size > payload.size() - kBlockCountSize) return false;
        payload = payload.subspan(kBlockCountSize + size);
    }
    return true;
}

}  // namespace

std::array<std::uint8_t, kRequestHeaderSize> EncodeRequestHeader(const RequestHeader& header) {
    std::array<std::uint8_t, kRequestHeaderSize> out{};
    StoreLe16(out.data() + 0, static_cast<std::uint16_t>(header.kind));
    StoreLe16(out.data() + 2, 0);
    StoreLe32(out.data() + 4, header.tag);
    StoreLe32(out.data() + 8, header.length);
    return out;
}

std::array<std::uint8_t, kReplyHeaderSize> EncodeReplyHeader(const ReplyHeader& header) {
    std::array<std::uint8_t, kReplyHeaderSize> out{};
    StoreLe16(out.data() + 0, static_cast<std::uint16_t>(header.kind));
    StoreLe16(out.data() + 2, 0);
    StoreLe32(out.data() + 4, header.tag);
    StoreLe32(out.data() + 8, header.status);
    StoreLe32(out.data() + 12, header.information);
    return out;
}

std::uint32_t BlocksPerReply(std::size_t send_buffer) {
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kMessageOverhead = 1024;
    const std::size_t budget = send_buffer / (2 * kMaxBlocksRequestsWaiting);
    for (std::uint32_t blocks = kMaxBlocksPerReply; blocks > 1; --blocks) {
        const std::size_t message = kReplyHeaderSize + blocks * (kBlockCountSize + kMaxBlockSize);
        if ((message + kPage - 1) / kPage * kPage + kMessageOverhead <= budget) return blocks;
    }
    return 1;
}

std::array<std::uint8_t, kRequestHeaderSize + kBlockCountSize> EncodeReadBlocksRequest(std::uint32_t tag,
                                                                                       std::uint32_t length,
                                                                                       std::uint32_t most) {
    std::array<std::uint8_t, kRequestHeaderSize + kBlockCountSize> out{};
    const auto header = EncodeRequestHeader({RequestKind::kReadBlocks, tag, length});
    std::copy(header.begin(), header.end(), out.begin());
    StoreLe32(out.data() + kRequestHeaderSize, most);
    return out;
}

void AppendBlock(std::vector<std::uint8_t>& payload, std::span<const std::uint8_t> block) {
    std::uint8_t count[kBlockCountSize];
    StoreLe32(count, static_cast<std::uint32_t>(block.size()));
    payload.insert(payload.end(), count, count + kBlockCountSize);
    payload.insert(payload.end(), block.begin(), block.end());
}

std::span<const std::uint8_t> BlockList::Next() {
    if (rest_.size() < kBlockCountSize) {
        rest_ = {};
        return {};
    }
    const std::size_t size = std::min<std::size_t>(LoadLe32(rest_.data()), rest_.size() - kBlockCountSize);
    const std::span<const std::uint8_t> block = rest_.subspan(kBlockCountSize, size);
    rest_ = rest_.subspan(kBlockCountSize + size);
    return block;
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> message) {
    if (message.size() < kRequestHeaderSize || message.size() > kMaxRequestSize) return std::nullopt;
    const std::uint16_t kind = LoadLe16(message.data());
    if (!IsKnownKind(kind) || LoadLe16(message.data() + 2) != 0) return std::nullopt;
    Request request;
    request.header.kind = static_cast<RequestKind>(kind);
    request.header.tag = LoadLe32(message.data() + 4);
    request.header.length = LoadLe32(message.data() + 8);
    request.payload = message.subspan(kRequestHeaderSize);
    switch (request.header.kind) {
        case RequestKind::kWrite:
            if (request.payload.size() != request.header.length) return std::nullopt;
            break;
        case RequestKind::kRead:
            if (!request.payload.empty()) return std::nullopt;
            break;
        case RequestKind::kReadBlocks:
            if (request.payload.size() != kBlockCountSize) return std::nullopt;
            request.most_blocks = LoadLe32(request.payload.data());
            if (request.most_blocks == 0 || request.most_blocks > kMaxBlocksPerReply) return std::nullopt;
            break;
        case RequestKind::kOpen:
        case RequestKind::kAdapter:
            if (!request.payload.empty() || request.header.length != 0) return std::nullopt;
            break;
    }
    return request;
}

std::optional<Reply> DecodeReply(std::span<const std::uint8_t> message) {
    if (message.size() < kReplyHeaderSize || message.size() > kMaxReplySize) return std::nullopt;
    const std::uint16_t kind = LoadLe16(message.data());
    if (!IsKnownKind(kind) || LoadLe16(message.data() + 2) != 0) return std::nullopt;
    Reply reply;
    reply.header.kind = static_cast<RequestKind>(kind);
    reply.header.tag = LoadLe32(message.data() + 4);
    reply.header.status = LoadLe32(message.data() + 8);
    reply.header.information = LoadLe32(message.data() + 12);
    reply.payload = message.subspan(kReplyHeaderSize);
    switch (reply.header.kind) {
        case RequestKind::kRead:
            if (reply.payload.size() != reply.header.information || reply.payload.size() > kMaxBlockSize) {
                return std::nullopt;
            }
            break;
        case RequestKind::kReadBlocks:
            if (reply.payload.size() != reply.header.information || !IsBlockList(reply.payload)) return std::nullopt;
            break;
        case RequestKind::kAdapter:
            if (reply.payload.size() != reply.header.information) return std::nullopt;
            if (!reply.payload.empty() && reply.payload.size() != kHardwareAddressSize) return std::nullopt;
            break;
        case RequestKind::kOpen:
        case RequestKind::kWrite:
            if (!reply.payload.empty()) return std::nullopt;
            break;
    }
    return reply;
}

ReadTarget SelectBufferSet(std::uint32_t length, std::uint32_t multi_cpu) {
    if (length == 0) return {0, kStatusSuccess};
    if (length == kReadSizeSet1) return {1, kStatusSuccess};
    if (length == kReadSizeSet2 && multi_cpu >= 2) return {2, kStatusSuccess};
    return {0, kStatusBufferTooSmall};
}

std::filesystem::path DeviceSocketPath() { return DeviceSocketPath(platform::fs::RunDir()); }

std::filesystem::path DeviceSocketPath(const std::filesystem::path& run_dir) { return run_dir / kDeviceSocketName; }

}  // namespace capture
