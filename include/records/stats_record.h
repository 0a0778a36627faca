#pragma once
// StatsRecord: one 52-byte record of the main statistics file VTLDBASE.VR, one per connection and
// time slice, written after the header in time order (record n at offset 52 x n; the header is
// record 0). Little-endian:
//    0  u32  first EndpointID: the smaller of the connection's two, compared unsigned
//    4  u32  second EndpointID
//    8  i32  volume sent by the first (see EncodeStatsVolume)
//   12  i32  volume sent by the second
//   16  u32  time (DBTime): the slice start plus the connection's active time in the slice
//   20  u16  type; 1 = StatsEvent
//   22  u16  subtype
//   24  7 x u32  data bytes, overhead bytes, error bytes, frames of end 1, error frames of end 1,
//                frames of end 2, error frames of end 2
// Report queries see the records in place, in a copy-on-write mapping of the file, so the struct
// is the byte layout itself on this (little-endian) platform; files are still read and written
// through the explicit coder below.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "include/records/stats_header.h"

namespace records {

inline constexpr size_t kStatsRecordSize = 52;
static_assert(kStatsRecordSize == kStatsHeaderSize, "the header is record 0");

struct [[gnu::packed]] StatsRecord {
    uint32_t id1;
    uint32_t id2;
    int32_t volume1;
    int32_t volume2;
    uint32_t time;
    uint16_t type;
    uint16_t subtype;
    uint32_t data_bytes;
    uint32_t overhead_bytes;
    uint32_t error_bytes;
    uint32_t frames1;
    uint32_t error_frames1;
    uint32_t frames2;
    uint32_t error_frames2;

    friend bool operator==(const StatsRecord&, const StatsRecord&) = default;
};
static_assert(sizeof(StatsRecord) == kStatsRecordSize);
static_assert(offsetof(StatsRecord, volume1) == 8);
static_assert(offsetof(StatsRecord, time) == 16);
static_assert(offsetof(StatsRecord, type) == 20);
static_assert(offsetof(StatsRecord, subtype) == 22);
static_assert(offsetof(StatsRecord, data_bytes) == 24);
static_assert(offsetof(StatsRecord, error_frames2) == 48);
static_assert(std::endian::native == std::endian::little,
              "report queries read records in place from the mapped file");

using StatsRecordBytes = std::array<uint8_t, kStatsRecordSize>;

// StatsEvent: a StatsRecord of type 1 marking an engine event; fields not named are 0.
struct StatsEvent {
    static constexpr uint16_t kType = 1;
    static constexpr uint16_t kEngineStart = 1;   // time = start of the current slice
    static constexpr uint16_t kTimeMark = 2;      // the last record of every update
    static constexpr uint16_t kSkippedBlocks = 3;  // volume = capture blocks skipped
    static constexpr uint16_t kBlockCount = 4;     // blocks counted on a connection
    static constexpr uint16_t kNewNode = 5;        // second ID = the new EndpointID
    static constexpr uint16_t kConsoleLogin = 6;   // second ID = the login's group

    static StatsRecord Make(uint16_t subtype, uint32_t time) {
        StatsRecord record{};
        record.type = kType;
        record.subtype = subtype;
        record.time = time;
        return record;
    }
    static bool Is(const StatsRecord& record, uint16_t subtype) {
        return record.type == kType && record.subtype == subtype;
    }
};

// A byte count as stored: the count itself below 2^31, otherwise minus the whole megabytes, so
// that -m means m megabytes.
constexpr int32_t EncodeStatsVolume(uint32_t bytes) {
    return bytes < 0x80000000u ? static_cast<int32_t>(bytes) : -static_cast<int32_t>(bytes >> 20);
}

// A stored volume as a byte count: a negative value counts whole megabytes.
constexpr uint64_t DecodeStatsVolume(int32_t stored) {
    return stored >= 0 ? static_cast<uint64_t>(stored)
                       : static_cast<uint64_t>(-static_cast<int64_t>(stored)) << 20;
}

namespace stats_record_detail {
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace stats_record_detail

inline void EncodeStatsRecord(const StatsRecord& r, uint8_t* out) {
    using namespace stats_record_detail;
    PutU32(out + 0, r.id1);
    PutU32(out + 4, r.id2);
    PutU32(out + 8, static_cast<uint32_t>(r.volume1));
    PutU32(out + 12, static_cast<uint32_t>(r.volume2));
    PutU32(out + 16, r.time);
    PutU16(out + 20, r.type);
    PutU16(out + 22, r.subtype);
    const uint32_t counters[7] = {r.data_bytes, r.overhead_bytes, r.error_bytes, r.frames1,
                                  r.error_frames1, r.frames2, r.error_frames2};
    for (int i = 0; i < 7; ++i) PutU32(out + 24 + 4 * i, counters[i]);
}

inline StatsRecordBytes EncodeStatsRecord(const StatsRecord& r) {
    StatsRecordBytes bytes{};
    EncodeStatsRecord(r, bytes.data());
    return bytes;
}

inline StatsRecord DecodeStatsRecord(const uint8_t* in) {
    using namespace stats_record_detail;
    StatsRecord r{};
    r.id1 = GetU32(in + 0);
    r.id2 = GetU32(in + 4);
    r.volume1 = static_cast<int32_t>(GetU32(in + 8));
    r.volume2 = static_cast<int32_t>(GetU32(in + 12));
    r.time = GetU32(in + 16);
    r.type = GetU16(in + 20);
    r.subtype = GetU16(in + 22);
    r.data_bytes = GetU32(in + 24);
    r.overhead_bytes = GetU32(in + 28);
    r.error_bytes = GetU32(in + 32);
    r.frames1 = GetU32(in + 36);
    r.error_frames1 = GetU32(in + 40);
    r.frames2 = GetU32(in + 44);
    r.error_frames2 = GetU32(in + 48);
    return r;
}

}  // namespace records
