#pragma once
// Frames of pcap files through libpcap: the shared public captures the decoder is tried on, and
// the large capture its benchmark writes and reads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/decode/frames/frame_builder.h"

namespace test_frames {

// libpcap's link types of the media the decoder knows.
inline constexpr int kLinkEthernet = 1;
inline constexpr int kLinkTokenRing = 6;
inline constexpr int kLinkFddi = 10;

struct PcapFrame {
    uint16_t frame_length;  // the whole frame on the wire, at most 65535
    Bytes captured;
};

struct PcapFile {
    int link_type = 0;
    std::vector<PcapFrame> frames;  // those read before the end or the first damaged record
};

// None when libpcap cannot open the file at all.
std::optional<PcapFile> ReadPcap(const std::string& path);

// Writes frames as captured whole; false on failure.
bool WritePcap(const std::string& path, int link_type, const std::vector<Bytes>& frames);

}  // namespace test_frames
