#pragma once
// Capture blocks written out byte by byte from the block and record tables, for the walker, the
// builder and the device tests.

#include <cstdint>
#include <vector>

namespace capture_fixtures {

// Block 7 on Ethernet: three records, the middle one with unfetched data (its first four data
// bytes zero), then the end mark.
inline std::vector<std::uint8_t> EthernetBlock() {
    return {
        0x07, 0x00, 0x00, 0x00,  // Sequence 7
        // record 1: 31 bytes = 13 + 14 header + 4 data; frame of 60 bytes, partly captured
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // Timestamp 0x0102030405060708
        0x1F, 0x00,                                      // RecordLength 31
        0x3C, 0x00,                                      // FrameLength 60
        0x00, 0x11, 0x22, 0x33, 0x44, 0x55,              // destination
        0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,              // source
        0x08, 0x00,                                      // type: IP
        0x45, 0x00, 0x00, 0x2E,                          // data
        0x00,                                            // terminator
        // record 2: 33 bytes, data not fetched
        0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // Timestamp 0x0000000100000010
        0x21, 0x00,                                      // RecordLength 33
        0xEA, 0x05,                                      // FrameLength 1514
        0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
        0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
        0x08, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x02,              // data: four zero bytes first
        0x00,
        // record 3: 29 bytes = 13 + 14 header + 2 data
        0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // Timestamp 0x20
        0x1D, 0x00,                                      // RecordLength 29
        0x10, 0x00,                                      // FrameLength 16
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
        0x08, 0x06,                                      // type: ARP
        0xAB, 0xCD,
        0x00,
        0x00, 0x00, 0x00, 0x00,  // end mark
    };
}

// Offsets of the records in EthernetBlock.
inline constexpr std::size_t kRecord1 = 4;
inline constexpr std::size_t kRecord2 = 4 + 31;
inline constexpr std::size_t kRecord3 = 4 + 31 + 33;
inline constexpr std::size_t kEndMark = 4 + 31 + 33 + 29;

// Block 1 without records: what a read returns when no frame came.
inline std::vector<std::uint8_t> EmptyBlock() { return {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}; }

}  // namespace capture_fixtures
