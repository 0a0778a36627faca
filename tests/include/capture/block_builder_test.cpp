#include "include/capture/block_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "include/capture/capture_block.h"
#include "tests/include/capture/block_fixtures.h"

namespace {

using capture::BlockBuilder;

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

TEST(BlockBuilder, WritesTheFixtureBlockByteForByte) {
    const std::vector<std::uint8_t> expected = capture_fixtures::EthernetBlock();
    using namespace capture_fixtures;
    std::array<std::uint8_t, capture::kMaxBlockSize> buffer{};
    BlockBuilder builder(buffer);
    // Each record's captured bytes are what lies between its head and its terminator.
    ASSERT_TRUE(builder.Append(0x0102030405060708u, 60, Slice(expected, kRecord1 + 12, kRecord2 - 1)));
    ASSERT_TRUE(builder.Append(0x0000000100000010u, 1514, Slice(expected, kRecord2 + 12, kRecord3 - 1)));
    ASSERT_TRUE(builder.Append(0x20u, 16, Slice(expected, kRecord3 + 12, kEndMark - 1)));
    const std::size_t size = builder.Finish(7);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)), expected);
}

TEST(BlockBuilder, EmptyBlockIsEightBytes) {
    std::array<std::uint8_t, capture::kMaxBlockSize> buffer;
    buffer.fill(0xEE);
    BlockBuilder builder(buffer);
    const std::size_t size = builder.Finish(1);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size)),
              capture_fixtures::EmptyBlock());
}

TEST(BlockBuilder, RecordOfExactlyTheFreeSpaceFitsAndOneByteMoreDoesNot) {
    std::array<std::uint8_t, capture::kMaxBlockSize> buffer{};
    const std::vector<std::uint8_t> largest(capture::kMaxRecordLength - capture::kRecordOverhead, 0x5A);
    {
        BlockBuilder builder(buffer);
        const std::vector<std::uint8_t> too_long(largest.size() + 1, 0x5A);
        EXPECT_FALSE(builder.Append(1, 1514, too_long));
        EXPECT_EQ(builder.FreeBytes(), capture::kMaxRecordLength);
        EXPECT_TRUE(builder.Append(1, 1514, largest));
        EXPECT_EQ(builder.FreeBytes(), 0u);
        EXPECT_FALSE(builder.Append(2, 60, {}));
        EXPECT_EQ(builder.Finish(9), capture::kMaxBlockSize);
    }
    {
        BlockBuilder builder(buffer);
        ASSERT_TRUE(builder.Append(1, 100, std::vector<std::uint8_t>(100, 1)));
        const std::size_t left = builder.FreeBytes();
        EXPECT_FALSE(builder.Append(2, 60, std::vector<std::uint8_t>(left - capture::kRecordOverhead + 1, 2)));
        EXPECT_TRUE(builder.Append(2, 60, std::vector<std::uint8_t>(left - capture::kRecordOverhead, 2)));
    }
}

TEST(BlockBuilder, BufferTooSmallForABlockTakesNothing) {
    std::array<std::uint8_t, 7> buffer{};
    BlockBuilder builder(buffer);
    EXPECT_FALSE(builder.Append(1, 60, {}));
    EXPECT_EQ(builder.Finish(1), 0u);
}

}  // namespace
