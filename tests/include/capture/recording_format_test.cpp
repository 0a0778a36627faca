// The recording file's layout byte for byte: a header with its subnets, the head of a block item,
// and the subnets read back from a header's entries.

#include "include/capture/recording_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A subnet as the engine holds it: address and mask in network byte order in memory.
Subnet Net(const Bytes& address, const Bytes& mask, uint32_t flag = 0) {
    Subnet s{};
    std::memcpy(&s.address, address.data(), 4);
    std::memcpy(&s.mask, mask.data(), 4);
    s.flag = flag;
    return s;
}

TEST(RecordingFormat, HeaderAndItemHeadMatchTheLayoutByteForByte) {
    const Subnet subnets[] = {Net({192, 168, 1, 0}, {255, 255, 255, 0}),
                              Net({10, 1, 0, 0}, {255, 255, 0, 0}, 1)};
    const Bytes expected_header = {
        '^', '^', '^', '^', '^', '^', '^', '^', 2, 0, 0, 0,           // marker, count
        192, 168, 1, 0, 255, 255, 255, 0, 0, 0, 0, 0,                  // address, mask, flag 0
        10, 1, 0, 0, 255, 255, 0, 0, 1, 0, 0, 0};                      // flag 1
    EXPECT_EQ(capture::EncodeRecordingHeader(subnets), expected_header);
    EXPECT_EQ(capture::EncodeRecordingHeader({}),
              (Bytes{'^', '^', '^', '^', '^', '^', '^', '^', 0, 0, 0, 0}));

    const auto head = capture::EncodeBlockItemHead(0x1234, 0x3A4F6B00);
    EXPECT_EQ(Bytes(head.begin(), head.end()),
              (Bytes{'&', '^', '&', '^', '&', '^', '&', '^', 0x34, 0x12, 0, 0, 0x00, 0x6B, 0x4F, 0x3A}));

    const std::vector<Subnet> back =
        capture::DecodeRecordedSubnets(std::span<const uint8_t>(expected_header).subspan(12));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].address, subnets[0].address);
    EXPECT_EQ(back[0].mask, subnets[0].mask);
    EXPECT_EQ(back[0].flag, 0u);
    EXPECT_EQ(back[1].address, subnets[1].address);
    EXPECT_EQ(back[1].mask, subnets[1].mask);
    EXPECT_EQ(back[1].flag, 1u);
    // Bytes short of a whole entry are no entry.
    EXPECT_EQ(capture::DecodeRecordedSubnets(std::span<const uint8_t>(expected_header).subspan(12, 23))
                  .size(),
              1u);
}

}  // namespace
