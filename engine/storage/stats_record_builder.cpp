#include "engine/storage/stats_record_builder.h"

#include <utility>

namespace engine {
namespace {

constexpr uint32_t kLocalBroadcastID = 1;
constexpr uint16_t kDnsPort = 53;
constexpr uint16_t kIpxSapSocket = 1106;

bool CountsSeconds(uint32_t id1, uint32_t id2, uint16_t type, uint16_t subtype) {
    if (id1 == kLocalBroadcastID || id2 == kLocalBroadcastID) return true;
    if ((type == frame_kind::kTcp || type == frame_kind::kUdp) && subtype == kDnsPort) return true;
    return type == frame_kind::kIpx && subtype == kIpxSapSocket;
}

}  // namespace

DBTime StatsRecordTime(DBTime slice_start, uint32_t interval, uint32_t active, uint32_t id1,
                       uint32_t id2, uint16_t type, uint16_t subtype) {
    const uint64_t seconds =
        CountsSeconds(id1, id2, type, subtype) ? uint64_t{active} : uint64_t{active} * 60;
    return seconds < interval ? slice_start + static_cast<DBTime>(seconds) : slice_start;
}

records::StatsRecord MakeStatsRecord(const ConnectionEntry& entry, DBTime slice_start,
                                     uint32_t interval) {
    records::StatsRecord r{};
    uint32_t first = entry.id1;
    uint32_t second = entry.id2;
    uint32_t volume_first = static_cast<uint32_t>(entry.volume1);
    uint32_t volume_second = static_cast<uint32_t>(entry.volume2);
    if (second < first) {
        std::swap(first, second);
        std::swap(volume_first, volume_second);
    }
    r.id1 = first;
    r.id2 = second;
    r.volume1 = records::EncodeStatsVolume(volume_first);
    r.volume2 = records::EncodeStatsVolume(volume_second);
    r.type = entry.type != 0 ? entry.type : entry.kind;
    r.subtype = entry.subtype != 0 ? entry.subtype : entry.service_port;
    r.time = StatsRecordTime(slice_start, interval, entry.active_minutes, r.id1, r.id2, r.type,
                             r.subtype);
    // The counters stay as the connection's end 1 counted them, whichever ID comes first.
    r.data_bytes = entry.data_bytes;
    r.overhead_bytes = entry.overhead_bytes;
    r.error_bytes = entry.error_bytes;
    r.frames1 = entry.frames1;
    r.error_frames1 = entry.error_frames1;
    r.frames2 = entry.frames2;
    r.error_frames2 = entry.error_frames2;
    return r;
}

}  // namespace engine
