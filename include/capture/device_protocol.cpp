#include "include/capture/device_protocol.h"

#include "include/capture/little_endian.h"
#include "platform/fs/machine_root.h"

namespace capture {

namespace {

bool IsKnownKind(std::uint16_t kind) {
    return kind >= static_cast<std::uint16_t>(RequestKind::kOpen) &&
           kind <= static_cast<std::uint16_t>(RequestKind::kAdapter);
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
            if (reply.payload.size() != reply.header.information) return std::nullopt;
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
