#include "include/capture/link_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using capture::Medium;

TEST(LinkHeader, MediumFromSettingsLetsFddiWin) {
    EXPECT_EQ(capture::MediumFromSettings(false, false), Medium::Ethernet);
    EXPECT_EQ(capture::MediumFromSettings(true, false), Medium::TokenRing);
    EXPECT_EQ(capture::MediumFromSettings(false, true), Medium::Fddi);
    EXPECT_EQ(capture::MediumFromSettings(true, true), Medium::Fddi);
}

struct LengthCase {
    const char* name;
    Medium medium;
    std::vector<std::uint8_t> frame;
    std::optional<std::size_t> length;
};

class LinkHeaderLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LinkHeaderLength, FollowsTheMedium) {
    const std::vector<std::uint8_t>& frame = GetParam().frame;
    EXPECT_EQ(capture::LinkHeaderLength(GetParam().medium, std::vector<std::uint8_t>(frame)), GetParam().length);
}

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t fill = 0x01) { return std::vector<std::uint8_t>(count, fill); }

// A Token Ring frame whose source (byte 8) has bit 7 set and whose routing information begins
// with `rif` at byte 14, `total` bytes long.
std::vector<std::uint8_t> RoutedTokenRing(std::uint8_t rif, std::size_t total) {
    std::vector<std::uint8_t> frame = Bytes(total);
    frame[8] = 0x80;
    if (total > 14) frame[14] = rif;
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkHeaderLength,
    ::testing::Values(
        LengthCase{"ethernet", Medium::Ethernet, Bytes(60), 14},
        LengthCase{"ethernet_header_only", Medium::Ethernet, Bytes(14), 14},
        LengthCase{"ethernet_too_short", Medium::Ethernet, Bytes(13), std::nullopt},
        LengthCase{"fddi", Medium::Fddi, Bytes(40), 13},
        LengthCase{"fddi_too_short", Medium::Fddi, Bytes(12), std::nullopt},
        LengthCase{"token_ring_without_routing", Medium::TokenRing, Bytes(40), 14},
        LengthCase{"token_ring_routing_2", Medium::TokenRing, RoutedTokenRing(0x82, 40), 16},
        LengthCase{"token_ring_routing_uses_low_5_bits", Medium::TokenRing, RoutedTokenRing(0xE8, 40), 22},
        LengthCase{"token_ring_routing_longest", Medium::TokenRing, RoutedTokenRing(0x1F, 45), 45},
        LengthCase{"token_ring_routing_cut_short", Medium::TokenRing, RoutedTokenRing(0x1F, 44), std::nullopt},
        LengthCase{"token_ring_routing_length_missing", Medium::TokenRing, RoutedTokenRing(0, 14), std::nullopt},
        LengthCase{"token_ring_too_short", Medium::TokenRing, Bytes(8), std::nullopt},
        LengthCase{"empty", Medium::Ethernet, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

}  // namespace
