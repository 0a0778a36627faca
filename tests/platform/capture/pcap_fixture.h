#pragma once
// Classic pcap files for the capture layer's and the driver's tests, laid out byte by byte from
// the format's tables, and a reader of any pcap file through libpcap.

#include <pcap/pcap.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace capture_test {

using Bytes = std::vector<std::uint8_t>;

struct PcapFrame {
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    Bytes bytes;             // as captured
    std::uint32_t wire = 0;  // 0: bytes.size()
};

inline void PutLe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Magic a1b2c3d4, version 2.4, zone 0, accuracy 0, snapshot length, link type; then per frame
// seconds, microseconds, bytes stored, length on the wire and the bytes.
inline Bytes PcapFile(std::uint32_t link_type, const std::vector<PcapFrame>& frames,
                      std::uint32_t snapshot = 65535) {
    Bytes out;
    PutLe32(out, 0xA1B2C3D4);
    PutLe16(out, 2);
    PutLe16(out, 4);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, snapshot);
    PutLe32(out, link_type);
    for (const PcapFrame& frame : frames) {
        PutLe32(out, frame.seconds);
        PutLe32(out, frame.microseconds);
        PutLe32(out, static_cast<std::uint32_t>(frame.bytes.size()));
        PutLe32(out, frame.wire != 0 ? frame.wire : static_cast<std::uint32_t>(frame.bytes.size()));
        out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
    }
    return out;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ReadFrames {
    int link_type = -1;  // -1: the file could not be opened
    std::vector<PcapFrame> frames;
};

// Every frame of a pcap file, as libpcap reads it.
inline ReadFrames ReadPcap(const std::string& path) {
    ReadFrames result;
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* handle = pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_MICRO, error);
    if (handle == nullptr) return result;
    result.link_type = pcap_datalink(handle);
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(handle, &header, &data) == 1) {
        result.frames.push_back({static_cast<std::uint32_t>(header->ts.tv_sec),
                                 static_cast<std::uint32_t>(header->ts.tv_usec), Bytes(data, data + header->caplen),
                                 header->len});
    }
    pcap_close(handle);
    return result;
}

// An Ethernet frame of `size` bytes with the given type, its bytes after the header counting up
// from `first`.
inline Bytes EthernetFrame(std::size_t size, std::uint16_t type = 0x0806, std::uint8_t first = 1) {
    Bytes out{0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02,
              static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type)};
    for (std::size_t i = out.size(); i < size; ++i) out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}

}  // namespace capture_test
