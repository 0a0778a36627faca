#include "include/capture/block_walker.h"

#include <gtest/gtest.h>

#include <vector>

#include "include/capture/little_endian.h"
#include "tests/include/capture/block_fixtures.h"

namespace {

using capture::BlockWalker;
using capture::CaptureRecord;
using capture::Medium;
using namespace capture_fixtures;

// Offsets of the records a walk hands out, relative to the block.
std::vector<std::size_t> WalkOffsets(std::vector<std::uint8_t>& block, std::optional<Medium> medium,
                                     BlockWalker::End* end = nullptr) {
    BlockWalker walker(block, medium);
    std::vector<std::size_t> offsets;
    while (std::optional<CaptureRecord> record = walker.Next()) {
        offsets.push_back(static_cast<std::size_t>(record->Bytes().data() - block.data()));
    }
    EXPECT_FALSE(walker.Next().has_value()) << "a walk stays ended";
    if (end) *end = walker.end();
    return offsets;
}

TEST(BlockWalker, HandsOutRecordsInOrderWithTheirFields) {
    std::vector<std::uint8_t> block = EthernetBlock();
    BlockWalker walker(block, Medium::Ethernet);
    EXPECT_EQ(walker.Sequence(), 7u);

    std::optional<CaptureRecord> first = walker.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Timestamp(), 0x0102030405060708u);
    EXPECT_EQ(first->RecordLength(), 31);
    EXPECT_EQ(first->FrameLength(), 60);
    ASSERT_EQ(first->Captured().size(), 18u);
    EXPECT_EQ(first->Captured()[0], 0x00);
    EXPECT_EQ(first->Captured()[17], 0x2E);
    EXPECT_EQ(first->Bytes().data(), block.data() + kRecord1);

    std::optional<CaptureRecord> third = walker.Next();
    ASSERT_TRUE(third) << "the record with unfetched data is skipped and the walk goes on";
    EXPECT_EQ(third->Bytes().data(), block.data() + kRecord3);
    EXPECT_EQ(third->Timestamp(), 0x20u);
    EXPECT_EQ(third->FrameLength(), 16);

    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.end(), BlockWalker::End::kEndMark);
}

TEST(BlockWalker, WithoutAMediumHandsOutEveryRecord) {
    std::vector<std::uint8_t> block = EthernetBlock();
    EXPECT_EQ(WalkOffsets(block, std::nullopt), (std::vector<std::size_t>{kRecord1, kRecord2, kRecord3}));
}

TEST(CaptureBlock, SequenceNeedsFourBytes) {
    std::vector<std::uint8_t> block = EthernetBlock();
    EXPECT_EQ(capture::CaptureBlock(block).Sequence(), 7u);
    EXPECT_EQ(capture::CaptureBlock(std::span(block).first(3)).Sequence(), 0u);
    EXPECT_EQ(capture::CaptureBlock({}).Sequence(), 0u);
}

TEST(BlockWalker, EmptyBlockHasASequenceAndNoRecords) {
    std::vector<std::uint8_t> block = EmptyBlock();
    BlockWalker walker(block, Medium::Ethernet);
    EXPECT_EQ(walker.Sequence(), 1u);
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.end(), BlockWalker::End::kEndMark);
}

TEST(BlockWalker, RecordsAreHandedOutInPlaceForTheReaderToChange) {
    std::vector<std::uint8_t> block = EthernetBlock();
    BlockWalker walker(block);
    std::optional<CaptureRecord> first = walker.Next();
    ASSERT_TRUE(first);
    first->SetTimestamp(0x1122334455667788u);
    EXPECT_EQ(capture::LoadLe64(block.data() + kRecord1), 0x1122334455667788u);
    EXPECT_EQ(block[kRecord1 + 8], 31) << "the rest of the record is untouched";
}

// Every case damages the fixture block; the walk must stop where it says, without reading a byte
// outside the block (the vectors are exactly as long as the block, so ASan sees any overrun).
struct DamageCase {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
    std::vector<std::size_t> records;
    BlockWalker::End end;
};

class BlockWalkerDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BlockWalkerDamage, StopsWhereItMust) {
    std::vector<std::uint8_t> block = EthernetBlock();
    GetParam().damage(block);
    block.shrink_to_fit();
    BlockWalker::End end{};
    EXPECT_EQ(WalkOffsets(block, Medium::Ethernet, &end), GetParam().records);
    EXPECT_EQ(end, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockWalkerDamage,
    ::testing::Values(
        DamageCase{"zero_position_ends_the_walk",
                   [](std::vector<std::uint8_t>& b) { capture::StoreLe32(b.data() + kRecord3, 0); },
                   {kRecord1}, BlockWalker::End::kEndMark},
        DamageCase{"zero_record_length_ends_the_walk",
                   [](std::vector<std::uint8_t>& b) { capture::StoreLe16(b.data() + kRecord3 + 8, 0); },
                   {kRecord1}, BlockWalker::End::kEndMark},
        DamageCase{"record_longer_than_the_block_is_refused",
                   [](std::vector<std::uint8_t>& b) { capture::StoreLe16(b.data() + kRecord3 + 8, 200); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"record_reaching_into_the_end_mark_is_refused",
                   [](std::vector<std::uint8_t>& b) { capture::StoreLe16(b.data() + kRecord3 + 8, 29 + 4); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"record_shorter_than_its_head_is_refused",
                   [](std::vector<std::uint8_t>& b) { capture::StoreLe16(b.data() + kRecord2 + 8, 5); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"block_without_end_mark_drops_its_last_record",
                   [](std::vector<std::uint8_t>& b) { b.resize(kEndMark); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"head_cut_short_four_bytes_before_the_end_is_refused",
                   [](std::vector<std::uint8_t>& b) { b.resize(kRecord3 + 4); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"head_cut_short_eleven_bytes_before_the_end_is_refused",
                   [](std::vector<std::uint8_t>& b) { b.resize(kRecord3 + 11); },
                   {kRecord1}, BlockWalker::End::kRefused},
        DamageCase{"a_few_bytes_after_a_record_end_the_walk",
                   [](std::vector<std::uint8_t>& b) { b.resize(kRecord3 + 3); },
                   {kRecord1}, BlockWalker::End::kEndMark},
        DamageCase{"block_shorter_than_a_sequence_number_has_no_records",
                   [](std::vector<std::uint8_t>& b) { b.resize(3); },
                   {}, BlockWalker::End::kEndMark}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(BlockWalker, LargestRecordFillsAWholeBlock) {
    std::vector<std::uint8_t> block(capture::kMaxBlockSize, 0xAB);
    capture::StoreLe32(block.data(), 3);
    capture::StoreLe16(block.data() + 4 + 8, static_cast<std::uint16_t>(capture::kMaxRecordLength));
    capture::StoreLe32(block.data() + block.size() - 4, 0);
    BlockWalker walker(block, Medium::Ethernet);
    std::optional<CaptureRecord> record = walker.Next();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Bytes().size(), capture::kMaxRecordLength);
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.end(), BlockWalker::End::kEndMark);
}

TEST(BlockWalker, RecordLongerThanTheLargestIsRefusedEvenInALongerBuffer) {
    // A reply longer than a block (a misbehaving source) must not let a record past the limit.
    std::vector<std::uint8_t> block(capture::kMaxBlockSize + 8, 0xAB);
    capture::StoreLe16(block.data() + 4 + 8, static_cast<std::uint16_t>(capture::kMaxRecordLength + 1));
    BlockWalker::End end{};
    EXPECT_TRUE(WalkOffsets(block, Medium::Ethernet, &end).empty());
    EXPECT_EQ(end, BlockWalker::End::kRefused);
}

// Builds a one-record block around `captured` (link header and data).
std::vector<std::uint8_t> OneRecordBlock(const std::vector<std::uint8_t>& captured) {
    std::vector<std::uint8_t> block = {0x01, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0};
    const auto length = static_cast<std::uint16_t>(13 + captured.size());
    block.push_back(static_cast<std::uint8_t>(length));
    block.push_back(static_cast<std::uint8_t>(length >> 8));
    block.push_back(static_cast<std::uint8_t>(length));
    block.push_back(static_cast<std::uint8_t>(length >> 8));
    block.insert(block.end(), captured.begin(), captured.end());
    block.insert(block.end(), {0x00, 0x00, 0x00, 0x00, 0x00});
    return block;
}

struct UnfetchedCase {
    const char* name;
    Medium medium;
    std::vector<std::uint8_t> captured;
    bool skipped;
};

class BlockWalkerUnfetched : public ::testing::TestWithParam<UnfetchedCase> {};

TEST_P(BlockWalkerUnfetched, SkipsOnlyRecordsWhoseDataBeginsWithFourZeros) {
    std::vector<std::uint8_t> block = OneRecordBlock(GetParam().captured);
    BlockWalker walker(block, GetParam().medium);
    EXPECT_EQ(!walker.Next().has_value(), GetParam().skipped);
}

// Token Ring: AC, FC, destination, source (bit 7 of its first byte: routing information follows).
std::vector<std::uint8_t> TokenRingHeader(bool routed) {
    return {0x10, 0x40, 1, 2, 3, 4, 5, 6, static_cast<std::uint8_t>(routed ? 0x87 : 0x07), 8, 9, 10, 11, 12};
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::uint8_t> kEthernet = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x08, 0x00};
const std::vector<std::uint8_t> kFddi = {0x50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockWalkerUnfetched,
    ::testing::Values(
        UnfetchedCase{"ethernet_zero_data", Medium::Ethernet, Concat(kEthernet, {0, 0, 0, 0, 9}), true},
        UnfetchedCase{"ethernet_data", Medium::Ethernet, Concat(kEthernet, {0, 0, 0, 1, 9}), false},
        UnfetchedCase{"ethernet_data_shorter_than_four_bytes", Medium::Ethernet, Concat(kEthernet, {0, 0}), false},
        UnfetchedCase{"ethernet_header_only", Medium::Ethernet, kEthernet, false},
        UnfetchedCase{"fddi_zero_data", Medium::Fddi, Concat(kFddi, {0, 0, 0, 0}), true},
        UnfetchedCase{"fddi_data", Medium::Fddi, Concat(kFddi, {0xAA, 0xAA, 3, 0}), false},
        UnfetchedCase{"token_ring_zero_data", Medium::TokenRing, Concat(TokenRingHeader(false), {0, 0, 0, 0}), true},
        // Routing information of 6 bytes (low 5 bits of 0xC6): the data begins after it.
        UnfetchedCase{"token_ring_zero_data_after_routing", Medium::TokenRing,
                      Concat(TokenRingHeader(true), {0xC6, 0x30, 0, 0, 0, 0, 0, 0, 0, 0}), true},
        UnfetchedCase{"token_ring_data_after_zero_routing", Medium::TokenRing,
                      Concat(TokenRingHeader(true), {0xC6, 0x30, 0, 0, 0, 0, 0xAA, 0xAA, 3, 0}), false},
        UnfetchedCase{"token_ring_routing_cut_short", Medium::TokenRing,
                      Concat(TokenRingHeader(true), {0xC6, 0x30, 0}), false}),
    [](const ::testing::TestParamInfo<UnfetchedCase>& info) { return std::string(info.param.name); });

}  // namespace
