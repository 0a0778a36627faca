#include "engine/net/checksum.h"

#include <cstring>

namespace engine {
namespace {

// Adds the data as 16-bit words in memory order; the sum is then in the machine's byte order,
// which is what the checksum field takes when stored as it comes.
uint32_t AddWords(uint32_t sum, const uint8_t* p, size_t length) {
    while (length > 1) {
        uint16_t word;
        std::memcpy(&word, p, 2);
        sum += word;
        p += 2;
        length -= 2;
    }
    if (length == 1) {
        // A last odd byte counts as the first byte of a word padded with zero, which on this
        // little-endian machine is the low byte.
        uint16_t word = 0;
        std::memcpy(&word, p, 1);
        sum += word;
    }
    return sum;
}

uint16_t Fold(uint32_t sum) {
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

}  // namespace

uint16_t IpChecksum(const void* data, size_t length) {
    return Fold(AddWords(0, static_cast<const uint8_t*>(data), length));
}

uint16_t TcpChecksum(const void* ip_header, const void* segment, size_t segment_length) {
    const auto* ip = static_cast<const uint8_t*>(ip_header);
    uint8_t pseudo[12];
    std::memcpy(pseudo, ip + 12, 8);  // source and destination addresses
    pseudo[8] = 0;
    pseudo[9] = ip[9];  // protocol
    pseudo[10] = static_cast<uint8_t>(segment_length >> 8);
    pseudo[11] = static_cast<uint8_t>(segment_length);
    const uint32_t sum = AddWords(0, pseudo, sizeof(pseudo));
    return Fold(AddWords(sum, static_cast<const uint8_t*>(segment), segment_length));
}

}  // namespace engine
