// Frames taken from the bytes a connection received: a frame completes only with all its bytes,
// bytes behind it stay for the next frame, and a header that is not this protocol's or announces
// more than a frame can hold is told apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/services/frame_assembler.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using State = FrameAssembler::State;

Bytes Header(std::uint8_t seq, std::uint8_t len_hi, std::uint8_t len_lo) {
    return {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0, 0, seq, 0, 8, len_hi, len_lo};
}

void Feed(FrameAssembler& input, const Bytes& bytes) {
    std::span<std::uint8_t> space = input.Space();
    ASSERT_LE(bytes.size(), space.size());
    std::copy(bytes.begin(), bytes.end(), space.begin());
    input.Received(bytes.size());
}

TEST(FrameAssembler, AFrameCompletesWithItsLastByteAndWhatFollowsStays) {
    Bytes first = Header(1, 0, 3);
    first.insert(first.end(), {0, 1, 'x'});
    Bytes second = Header(2, 0, 2);
    second.insert(second.end(), {0, 1});

    FrameAssembler input;
    console::MsgHeader header;
    EXPECT_EQ(input.Check(&header), State::kNeedMore);
    Feed(input, Bytes(first.begin(), first.begin() + 10));
    EXPECT_EQ(input.Check(&header), State::kNeedMore);
    Feed(input, Bytes(first.begin() + 10, first.end() - 1));
    EXPECT_EQ(input.Check(&header), State::kNeedMore);
    EXPECT_TRUE(input.Frame().empty());

    // The last byte of the first frame arrives together with the whole second one.
    Bytes rest = {first.back()};
    rest.insert(rest.end(), second.begin(), second.end());
    Feed(input, rest);
    ASSERT_EQ(input.Check(&header), State::kComplete);
    EXPECT_EQ(header.Sequence, 1);
    EXPECT_EQ(Bytes(input.Frame().begin(), input.Frame().end()), first);

    input.DropFrame();
    ASSERT_EQ(input.Check(&header), State::kComplete);
    EXPECT_EQ(header.Sequence, 2);
    EXPECT_EQ(Bytes(input.Frame().begin(), input.Frame().end()), second);
    input.DropFrame();
    EXPECT_EQ(input.Held(), 0u);
}

TEST(FrameAssembler, TheLargestFrameFitsAndOneByteMoreNever) {
    FrameAssembler input;
    console::MsgHeader header;
    Bytes largest = Header(1, 0x07, 0xEE);  // 2030 data bytes: 2048 in all
    largest.resize(2048, 'a');
    Feed(input, largest);
    EXPECT_EQ(input.Check(&header), State::kComplete);
    EXPECT_TRUE(input.Space().empty());

    FrameAssembler other;
    Feed(other, Header(1, 0x07, 0xEF));
    EXPECT_EQ(other.Check(&header), State::kTooLong);
}

TEST(FrameAssembler, AHeaderOfAnotherProtocolIsToldOnceEighteenBytesAreThere) {
    FrameAssembler input;
    console::MsgHeader header;
    Bytes other = Header(1, 0, 2);
    other[9] = 'X';
    Feed(input, Bytes(other.begin(), other.begin() + 17));
    EXPECT_EQ(input.Check(&header), State::kNeedMore);
    Feed(input, {other[17]});
    EXPECT_EQ(input.Check(&header), State::kBadMagic);
    input.Clear();
    EXPECT_EQ(input.Held(), 0u);
}

}  // namespace
}  // namespace engine
