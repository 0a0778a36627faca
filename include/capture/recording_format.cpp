#include "include/capture/recording_format.h"

#include <algorithm>

#include "include/capture/little_endian.h"

namespace capture {

std::vector<std::uint8_t> EncodeRecordingHeader(std::span<const Subnet> subnets) {
    std::vector<std::uint8_t> bytes(kRecordingHeaderHeadSize + subnets.size() * kRecordedSubnetSize);
    std::copy(kHeaderMarker.begin(), kHeaderMarker.end(), bytes.begin());
    capture::StoreLe32(bytes.data() + kRecordingMarkerSize, static_cast<std::uint32_t>(subnets.size()));
    std::uint8_t* at = bytes.data() + kRecordingHeaderHeadSize;
    for (const Subnet& s : subnets) {
        capture::StoreLe32(at, s.address);
        capture::StoreLe32(at + 4, s.mask);
        capture::StoreLe32(at + 8, s.flag);
        at += kRecordedSubnetSize;
    }
    return bytes;
}

std::array<std::uint8_t, kBlockItemHeadSize> EncodeBlockItemHead(std::uint32_t byte_count, DBTime written) {
    std::array<std::uint8_t, kBlockItemHeadSize> head{};
    std::copy(kBlockMarker.begin(), kBlockMarker.end(), head.begin());
    capture::StoreLe32(head.data() + kRecordingMarkerSize, byte_count);
    capture::StoreLe32(head.data() + kRecordingMarkerSize + 4, written);
    return head;
}

std::vector<Subnet> DecodeRecordedSubnets(std::span<const std::uint8_t> entries) {
    std::vector<Subnet> subnets(entries.size() / kRecordedSubnetSize);
    const std::uint8_t* at = entries.data();
    for (Subnet& s : subnets) {
        s.address = capture::LoadLe32(at);
        s.mask = capture::LoadLe32(at + 4);
        s.flag = capture::LoadLe32(at + 8);
        at += kRecordedSubnetSize;
    }
    return subnets;
}

}  // namespace capture
