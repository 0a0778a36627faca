#pragma once
// The Internet checksums with which forged frames are finished.

#include <cstddef>
#include <cstdint>

namespace engine {

// The checksum of RFC 1071 over length bytes: the ones'-complement sum of the 16-bit words, a
// last odd byte added as the low byte, the carries folded back, the result complemented. Stored
// as it comes (in the machine's byte order) into a header whose checksum field was 0, it makes
// the header valid.
uint16_t IpChecksum(const void* data, size_t length);

// The same sum over the TCP pseudo header (the IP header's source and destination addresses, a
// zero byte, the protocol byte, the segment length as a big-endian 16-bit number) and the segment.
uint16_t TcpChecksum(const void* ip_header, const void* segment, size_t segment_length);

}  // namespace engine
