#include "include/capture/device_protocol.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using capture::DecodeReply;
using capture::DecodeRequest;
using capture::RequestKind;
using Bytes = std::vector<std::uint8_t>;

Bytes Join(const auto& header, const Bytes& payload = {}) {
    Bytes message(header.begin(), header.end());
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

TEST(DeviceProtocol, RequestHeadersAreWrittenByteForByte) {
    EXPECT_EQ(Join(capture::EncodeRequestHeader({RequestKind::kOpen, 0, 0})),
              (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeRequestHeader({RequestKind::kRead, 0x01020304, 8200})),
              (Bytes{0x02, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x08, 0x20, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeRequestHeader({RequestKind::kWrite, 9, 60})),
              (Bytes{0x03, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeRequestHeader({RequestKind::kAdapter, 0xFFFFFFFF, 0})),
              (Bytes{0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

TEST(DeviceProtocol, ReplyHeadersAreWrittenByteForByte) {
    EXPECT_EQ(Join(capture::EncodeReplyHeader({RequestKind::kOpen, 0, capture::kStatusDeviceBusy, 0})),
              (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x02, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeReplyHeader({RequestKind::kRead, 5, capture::kStatusBufferTooSmall, 0})),
              (Bytes{0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x23, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeReplyHeader({RequestKind::kWrite, 6, capture::kStatusUnsuccessful, 0})),
              (Bytes{0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Join(capture::EncodeReplyHeader({RequestKind::kAdapter, 7, capture::kStatusSuccess, 6})),
              (Bytes{0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}));
}

TEST(DeviceProtocol, WellFormedMessagesDecode) {
    const Bytes write = {0x03, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
    const std::optional<capture::Request> request = DecodeRequest(write);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header.kind, RequestKind::kWrite);
    EXPECT_EQ(request->header.tag, 9u);
    EXPECT_EQ(request->header.length, 3u);
    EXPECT_EQ(Bytes(request->payload.begin(), request->payload.end()), (Bytes{0xAA, 0xBB, 0xCC}));

    const Bytes adapter = {0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x06, 0x00, 0x00, 0x00, 0x00, 0x60, 0x08, 0x12, 0x34, 0x56};
    const std::optional<capture::Reply> reply = DecodeReply(adapter);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.kind, RequestKind::kAdapter);
    EXPECT_EQ(reply->header.tag, 7u);
    EXPECT_EQ(reply->header.status, capture::kStatusSuccess);
    EXPECT_EQ(reply->header.information, 6u);
    EXPECT_EQ(Bytes(reply->payload.begin(), reply->payload.end()), (Bytes{0x00, 0x60, 0x08, 0x12, 0x34, 0x56}));

    const Bytes block_reply = Join(capture::EncodeReplyHeader({RequestKind::kRead, 1, 0, 8192}), Bytes(8192, 0x11));
    EXPECT_TRUE(DecodeReply(block_reply));
}

struct MalformedCase {
    const char* name;
    Bytes message;
};

class MalformedRequest : public ::testing::TestWithParam<MalformedCase> {};
TEST_P(MalformedRequest, IsRefused) { EXPECT_FALSE(DecodeRequest(GetParam().message)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequest,
    ::testing::Values(
        MalformedCase{"short", {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00}},
        MalformedCase{"kind_0", {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        MalformedCase{"kind_6", {0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        MalformedCase{"read_blocks_without_count", {0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}},
        MalformedCase{"read_blocks_of_0", Join(capture::EncodeRequestHeader({RequestKind::kReadBlocks, 1, 8192}), Bytes{0, 0, 0, 0})},
        MalformedCase{"read_blocks_of_17", Join(capture::EncodeRequestHeader({RequestKind::kReadBlocks, 1, 8192}), Bytes{17, 0, 0, 0})},
        MalformedCase{"read_blocks_count_cut", Join(capture::EncodeRequestHeader({RequestKind::kReadBlocks, 1, 8192}), Bytes{4, 0, 0})},
        MalformedCase{"reserved_set", {0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}},
        MalformedCase{"read_with_payload", {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x01}},
        MalformedCase{"write_longer_than_said", {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02}},
        MalformedCase{"write_shorter_than_said", {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02}},
        MalformedCase{"open_with_length", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
        MalformedCase{"adapter_with_payload", {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        MalformedCase{"too_long", Join(capture::EncodeRequestHeader({RequestKind::kWrite, 1, 0x10000}), Bytes(0x10000))}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

class MalformedReply : public ::testing::TestWithParam<MalformedCase> {};
TEST_P(MalformedReply, IsRefused) { EXPECT_FALSE(DecodeReply(GetParam().message)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReply,
    ::testing::Values(
        MalformedCase{"short", Bytes(15)},
        MalformedCase{"kind_9", Join(capture::EncodeReplyHeader({static_cast<RequestKind>(9), 1, 0, 0}))},
        MalformedCase{"read_payload_not_as_said", Join(capture::EncodeReplyHeader({RequestKind::kRead, 1, 0, 8}), Bytes(7))},
        MalformedCase{"read_longer_than_a_block", Join(capture::EncodeReplyHeader({RequestKind::kRead, 1, 0, 8193}), Bytes(8193))},
        MalformedCase{"blocks_payload_not_as_said", Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 1, 0, 12}), Bytes{8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})},
        MalformedCase{"blocks_with_an_empty_block", Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 1, 0, 4}), Bytes{0, 0, 0, 0})},
        MalformedCase{"blocks_running_past_the_end", Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 1, 0, 8}), Bytes{9, 0, 0, 0, 1, 0, 0, 0})},
        MalformedCase{"blocks_count_cut", Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 1, 0, 14}), Bytes{8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0})},
        MalformedCase{"blocks_one_longer_than_a_block", Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 1, 0, 8197}), Join(Bytes{0x01, 0x20, 0, 0}, Bytes(8193)))},
        MalformedCase{"adapter_of_5_bytes", Join(capture::EncodeReplyHeader({RequestKind::kAdapter, 1, 0, 5}), Bytes(5))},
        MalformedCase{"adapter_payload_not_as_said", Join(capture::EncodeReplyHeader({RequestKind::kAdapter, 1, 0, 0}), Bytes(6))},
        MalformedCase{"write_with_payload", Join(capture::EncodeReplyHeader({RequestKind::kWrite, 1, 0, 1}), Bytes(1))},
        MalformedCase{"open_with_payload", Join(capture::EncodeReplyHeader({RequestKind::kOpen, 1, 0, 0}), Bytes(1))}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(DeviceProtocol, ReadSizeSelectsTheBufferSet) {
    struct Case {
        std::uint32_t length;
        std::uint32_t multi_cpu;
        int set;
        capture::DeviceStatus status;
    };
    const Case cases[] = {
        {0, 1, 0, capture::kStatusSuccess},
        {8192, 1, 1, capture::kStatusSuccess},
        {8192, 2, 1, capture::kStatusSuccess},
        {8200, 1, 0, capture::kStatusBufferTooSmall},
        {8200, 2, 2, capture::kStatusSuccess},
        {8200, 4, 2, capture::kStatusSuccess},
        {8000, 2, 0, capture::kStatusBufferTooSmall},
        {8191, 2, 0, capture::kStatusBufferTooSmall},
        {8193, 2, 0, capture::kStatusBufferTooSmall},
        {16384, 2, 0, capture::kStatusBufferTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " with MultiCPU " << c.multi_cpu);
        const capture::ReadTarget target = capture::SelectBufferSet(c.length, c.multi_cpu);
        EXPECT_EQ(target.set, c.set);
        EXPECT_EQ(target.status, c.status);
    }
}

TEST(DeviceProtocol, ReadBlocksTravelsByteForByte) {
    // The request: kind 5, tag, the read's size, then the most blocks the reply may carry.
    EXPECT_EQ(Join(capture::EncodeReadBlocksRequest(0x0A0B0C0D, 8200, 4)),
              (Bytes{0x05, 0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0x08, 0x20, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}));
    const std::optional<capture::Request> request = DecodeRequest(Join(capture::EncodeReadBlocksRequest(7, 8192, 3)));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header.kind, RequestKind::kReadBlocks);
    EXPECT_EQ(request->header.length, 8192u);
    EXPECT_EQ(request->most_blocks, 3u);

    // The reply's payload: each block behind its u32 byte count, oldest first.
    const Bytes first = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // empty block 1
    const Bytes second = {0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0x00, 0x00, 0x00, 0x00};
    Bytes payload;
    capture::AppendBlock(payload, first);
    capture::AppendBlock(payload, second);
    EXPECT_EQ(payload, (Bytes{0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x0A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0x00, 0x00, 0x00, 0x00}));
    const Bytes message = Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 7, 0, 26}), payload);
    EXPECT_EQ(Bytes(message.begin(), message.begin() + 16),
              (Bytes{0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00}));
    const std::optional<capture::Reply> reply = DecodeReply(message);
    ASSERT_TRUE(reply);
    capture::BlockList blocks(reply->payload);
    const auto a = blocks.Next();
    const auto b = blocks.Next();
    EXPECT_EQ(Bytes(a.begin(), a.end()), first);
    EXPECT_EQ(Bytes(b.begin(), b.end()), second);
    EXPECT_TRUE(blocks.Done());

    // A reply without blocks (the device completed the request without one), and the largest.
    EXPECT_TRUE(DecodeReply(Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 8, capture::kStatusBufferTooSmall, 0}))));
    Bytes largest;
    for (std::uint32_t i = 0; i < capture::kMaxBlocksPerReply; ++i) capture::AppendBlock(largest, Bytes(capture::kMaxBlockSize, 1));
    EXPECT_EQ(largest.size() + capture::kReplyHeaderSize, capture::kMaxReplySize);
    EXPECT_TRUE(DecodeReply(Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 9, 0, static_cast<std::uint32_t>(largest.size())}), largest)));
    capture::AppendBlock(largest, Bytes(8, 1));
    EXPECT_FALSE(DecodeReply(Join(capture::EncodeReplyHeader({RequestKind::kReadBlocks, 9, 0, static_cast<std::uint32_t>(largest.size())}), largest)))
        << "one block more than a reply may carry";
}

TEST(DeviceProtocol, BlocksPerReplyFitThreeRepliesPerSetInTheSendBuffer) {
    // Send buffers as the system grants them: its default, the most an ordinary process may ask
    // for by default (doubled by the system), and what the device asks for.
    const std::pair<std::size_t, std::uint32_t> cases[] = {
        {0, 1}, {8192, 1}, {212992, 3}, {425984, 8}, {capture::kDeviceSendBuffer, 16}, {64u << 20, 16},
    };
    for (const auto& [buffer, blocks] : cases) EXPECT_EQ(capture::BlocksPerReply(buffer), blocks) << buffer;
}

TEST(DeviceProtocol, DeviceSocketLivesInTheRunFolder) {
    EXPECT_EQ(capture::DeviceSocketPath("/var/lib/vantrel/run"), std::filesystem::path("/var/lib/vantrel/run/OrbisalVR01"));
}

}  // namespace
