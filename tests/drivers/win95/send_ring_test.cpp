// The library's side of the send ring, checked byte by byte against the ring's layout: entries
// placed at the head and marked ready, taken back once the VxD marked them done, a wrap mark when
// the end is near, and frames that can never fit.
#include "drivers/win95/send_ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "include/capture/little_endian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Word(transport::SendRing& ring, std::size_t offset) {
    return capture::LoadLe32(ring.Bytes().data() + offset);
}
void SetWord(transport::SendRing& ring, std::size_t offset, std::uint32_t value) {
    capture::StoreLe32(ring.Bytes().data() + offset, value);
}

// What the VxD does after sending everything up to the head: done bits and the tail.
void SendAll(transport::SendRing& ring) {
    std::uint32_t tail = Word(ring, 8);
    while (tail != Word(ring, 4)) {
        const std::uint32_t word = Word(ring, 16 + tail);
        if (word == 0x20000000) {
            tail = 0;
            continue;
        }
        SetWord(ring, 16 + tail, word | 0x40000000);
        tail += 4 + (word & 0x1FFFFFFF);
    }
    SetWord(ring, 8, tail);
}

TEST(SendRing, StartsEmptyWithItsCapacity) {
    transport::SendRing ring;
    EXPECT_EQ(Bytes(ring.Bytes().begin(), ring.Bytes().begin() + 16),
              (Bytes{0xF0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ring.Bytes().size(), 4096u);
}

TEST(SendRing, AnEntryIsItsWordTheLengthTheContextAndTheFrame) {
    transport::SendRing ring;
    const Bytes frame = {1, 2, 3, 4, 5};
    ASSERT_TRUE(ring.Put(frame, 0x01020304));
    const Bytes expected = {0x10, 0, 0, 0x80,  // ready, 16 bytes of data (8 + 5 rounded up)
                            5,    0, 0, 0,     // frame length
                            4,    3, 2, 1,     // context
                            1,    2, 3, 4, 5};
    EXPECT_EQ(Bytes(ring.Bytes().begin() + 16, ring.Bytes().begin() + 16 + expected.size()), expected);
    EXPECT_EQ(Word(ring, 4), 20u) << "head";
    EXPECT_EQ(Word(ring, 12), 0u) << "reclaim";
    EXPECT_FALSE(ring.Drained());
}

TEST(SendRing, DoneEntriesAreTakenBackAndTheHeadWrapsBeforeTheEnd) {
    transport::SendRing ring;
    const Bytes frame(1000, 0xAB);  // entries of 1012 bytes
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.Put(frame, 7));
    EXPECT_EQ(Word(ring, 4), 4048u);
    EXPECT_FALSE(ring.Put(frame, 7)) << "no room before the end, and nothing sent yet";
    SendAll(ring);
    ASSERT_TRUE(ring.Put(frame, 7));
    EXPECT_EQ(Word(ring, 16 + 4048), 0x20000000u) << "a wrap mark at the old head";
    EXPECT_EQ(Word(ring, 16 + 0), 0x80000000u | 1008);
    EXPECT_EQ(Word(ring, 4), 1012u);
    EXPECT_EQ(Word(ring, 12), 4048u) << "taken back up to the tail";
    SendAll(ring);
    EXPECT_TRUE(ring.Drained());
    EXPECT_EQ(Word(ring, 12), 1012u) << "the wrap mark followed";
}

TEST(SendRing, AnEntryNeverReachesTheReclaimOffset) {
    transport::SendRing ring;
    const Bytes frame(1000, 1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ring.Put(frame, 1));
    SendAll(ring);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ring.Put(frame, 1));  // wrapped: head 3036, reclaim 4048
    EXPECT_FALSE(ring.Put(frame, 1)) << "3036 + 1012 would reach the reclaim offset";
    EXPECT_TRUE(ring.Put(Bytes(996, 2), 1)) << "3036 + 1008 stays short of it";
}

TEST(SendRing, TheLargestFrameFitsAnEmptyRingAndOneMoreByteNever) {
    transport::SendRing ring;
    EXPECT_FALSE(ring.Put(Bytes(4061, 0), 1));
    EXPECT_TRUE(ring.Put(Bytes(4060, 0), 1));
    EXPECT_EQ(Word(ring, 4), 4072u);
}

}  // namespace
