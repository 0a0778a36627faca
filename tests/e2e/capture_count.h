#pragma once
// What a played Ethernet capture should leave in the engine's connection tables, counted here
// from the capture's bytes alone: which frames the capture driver keeps (and how much of each),
// which of those the decoder takes, the connection key each lands on and the end that sent it.
// Written from the rules of the driver's capture filter and the decoder's key, without their
// code, so that the engine's run is checked against an independent count.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/capture/pcap_fixture.h"

namespace e2e_test {

using capture_test::Bytes;
using capture_test::PcapFrame;

// A local subnet: address and mask as 32-bit numbers of the address bytes read in memory order.
struct LocalNet {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
};

struct CountRules {
    std::vector<LocalNet> local;
    bool ipx = true;        // the registry value IPX, for the driver and the engine alike
    bool appletalk = true;  // AppleTalk for the driver, AT for the engine
};

// A connection as the decoder keys it, its ends in the key's order.
struct PairKey {
    std::array<std::uint8_t, 6> hw1{};
    std::array<std::uint8_t, 6> hw2{};
    std::uint32_t address1 = 0;  // memory order of the address bytes
    std::uint32_t address2 = 0;
    std::uint16_t kind = 0;
    std::uint16_t service = 0;
    std::uint16_t client = 0;  // only in the key of IPX frames to or from socket 1080

    auto operator<=>(const PairKey&) const = default;
};

struct PairVolume {
    std::uint64_t volume1 = 0;  // bytes of the frames sent by end 1
    std::uint64_t volume2 = 0;
    std::uint32_t frames = 0;

    bool operator==(const PairVolume& other) const {
        return volume1 == other.volume1 && volume2 == other.volume2;
    }
};

using PairCounts = std::map<PairKey, PairVolume>;

// How many bytes after the link header the driver keeps of a frame (0: it drops the frame).
std::size_t CapturedDataBytes(const PcapFrame& frame, const CountRules& rules);

// The key of a frame whose record holds `record` (link header and the data kept) and whether
// its sender is end 2 of the key; none when the decoder refuses the frame.
struct KeyedFrame {
    PairKey key;
    bool from_end2 = false;
};
std::optional<KeyedFrame> KeyOfRecord(const Bytes& record, const CountRules& rules);

// Every frame of an Ethernet capture, as libpcap reads it, through both.
PairCounts CountCapture(const std::vector<PcapFrame>& frames, const CountRules& rules);

std::string Describe(const PairKey& key);

}  // namespace e2e_test
