#pragma once
// A classic pcap file that frames are appended to: where an offline adapter puts the frames
// written to it, since it has no wire to send them on.
//
//   File header (24 bytes, little-endian)      Frame record (16 bytes, then the frame)
//   +0  u32 0xA1B2C3D4 magic                    +0  u32 seconds since 1970 (UTC)
//   +4  u16 2, u16 4 version                    +4  u32 microseconds
//   +8  i32 0 time zone, u32 0 accuracy         +8  u32 bytes stored
//   +16 u32 65535 snapshot length               +12 u32 length on the wire
//   +20 u32 link type

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace platform::capture {

inline constexpr std::uint32_t kPcapMagic = 0xA1B2C3D4;
inline constexpr std::uint16_t kPcapVersionMajor = 2;
inline constexpr std::uint16_t kPcapVersionMinor = 4;
inline constexpr std::uint32_t kPcapSnapshotLength = 65535;
inline constexpr std::size_t kPcapFileHeaderSize = 24;
inline constexpr std::size_t kPcapRecordHeaderSize = 16;
static_assert(kPcapFileHeaderSize == 4 + 2 + 2 + 4 + 4 + 4 + 4);
static_assert(kPcapRecordHeaderSize == 4 * 4);

class PcapWriter {
public:
    PcapWriter(std::string path, std::uint32_t link_type);
    ~PcapWriter();
    PcapWriter(const PcapWriter&) = delete;
    PcapWriter& operator=(const PcapWriter&) = delete;

    // Appends one frame stamped with the system time. The file is made with its header when it
    // is missing or empty; an existing file is appended to only when it is a pcap file of the same
    // link type in this byte order, so a file of anything else is never overwritten. 0 or an errno
    // (EINVAL for a file that is not such a pcap file, EMSGSIZE for a frame above 65535 bytes).
    int Append(std::span<const std::uint8_t> frame);

    const std::string& path() const { return path_; }

private:
    int OpenLocked();

    const std::string path_;
    const std::uint32_t link_type_;
    std::mutex lock_;
    int fd_ = -1;
};

}  // namespace platform::capture
