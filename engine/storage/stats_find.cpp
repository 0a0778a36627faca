// Finding a time in the statistics file, and reading a time range of it for a report.

#include <algorithm>

#include "engine/storage/engine_database.h"

#include "engine/core/engine_settings.h"
#include "engine/storage/stats_log.h"
#include "platform/fs/mapped_view.h"
#include "platform/log/debug_trace.h"

namespace engine {

namespace fs = platform::fs;
using records::StatsRecord;

uint64_t EngineDatabase::FindTime(DBTime t) {
    std::lock_guard file(file_lock_);
    return FindTimeLocked(t);
}

uint64_t EngineDatabase::FindTimeLocked(DBTime t) {
    const DBTime b = Slice(t);
    const uint64_t end = RecordEndLocked();
    if (end <= kFirstRecordOffset) return 0;
    if (b <= first_time_) return kFirstRecordOffset;

    // Record numbers: the header is record 0. The day index narrows the range to b's day.
    const uint64_t last_number = end / kRecordSize;
    uint64_t low = 1;
    uint64_t high = last_number;
    if (const auto day = day_index_.Find(b)) low = *day / kRecordSize;
    if (const auto next = day_index_.Find(NextLocalMidnight(b))) high = *next / kRecordSize;
    low = std::max<uint64_t>(low, 1);
    high = std::min(high, last_number);
    if (low > high) {  // an index that no longer fits the file: search all of it
        low = 1;
        high = last_number;
    }

    // The first record in [low, high) whose slice is not before b, read until the two ends meet,
    // so the answer is always a record that was looked at (or the end of the range).
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        StatsRecord record{};
        if (!ReadRecordAt(middle * kRecordSize, record)) {
            high = middle;
            continue;
        }
        if (Slice(record.time) < b) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    uint64_t offset = low * kRecordSize;
    if (offset == end) offset -= kRecordSize;
    return offset;
}

void EngineDatabase::ResolveTimeRange(StatsQuery& query) {
    std::lock_guard file(file_lock_);
    ResolveTimeRangeLocked(query);
}

void EngineDatabase::ResolveTimeRangeLocked(StatsQuery& query) {
    constexpr DBTime kRelative = 0xF0000000u;  // above: a negative number of seconds
    DBTime base = StatsNow();
    const uint64_t end = RecordEndLocked();
    StatsRecord last{};
    if (Settings().ShowLastData != 0 && end > kFirstRecordOffset && ReadRecordAt(end - kRecordSize, last)) {
        base = last.time;
    }
    if (query.start > kRelative) query.start = base + query.start;
    if (query.end > kRelative) {
        query.end = base + query.end;
    } else if (query.end == 0) {
        query.end = base;
    } else {
        query.end -= 1;
    }
}

int EngineDatabase::Gather(StatsQuery& query) {
    std::lock_guard file(file_lock_);
    const auto deliver = [&query](StatsRecord* first, uint32_t count) {
        if (query.callback != nullptr) query.callback(&query, first, count);
    };

    ResolveTimeRangeLocked(query);
    const uint64_t first = FindTimeLocked(query.start);
    const uint64_t last = FindTimeLocked(query.end + interval_);
    if (last <= first) {
        deliver(nullptr, 0);
        return 0;
    }

    // A second handle of our own, so the mapping does not depend on the engine's; reading is all
    // a copy-on-write view needs.
    fs::File view_file;
    fs::Error error = view_file.Open(file_name_, fs::Access::kRead, fs::Share::kReadWrite,
                                     fs::Disposition::kOpenExisting);
    fs::MappedView view;
    const size_t granularity = granularity_ != 0 ? granularity_ : fs::AllocationGranularity();
    const uint64_t map_start = first - first % granularity;
    if (fs::Succeeded(error)) {
        error = view.Map(view_file, map_start, static_cast<size_t>(last - map_start),
                         fs::MapMode::kCopyOnWrite);
    }
    if (!fs::Succeeded(error)) {
        LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        deliver(nullptr, 0);
        return 0;
    }

    auto* records = reinterpret_cast<StatsRecord*>(view.Data() + (first - map_start));
    uint32_t n = static_cast<uint32_t>((last - first) / kRecordSize);
    const DBTime end_slice = Slice(query.end);
    while (n > 0 && Slice(records[n - 1].time) > end_slice) --n;
    if (n > 0) {
        query.start = Slice(records[0].time);
        query.end = Slice(records[n - 1].time) + interval_;
    }
    if (platform::log::DebugLevel() > 0) {
        platform::log::Trace(1, "GatherStats: n=" + std::to_string(n) + "\n");
    }
    if ((query.flags & kStatsQueryDeliverRecords) == 0 || n == 0) {
        deliver(nullptr, 0);
    } else {
        deliver(records, n);
    }
    return 0;
}

}  // namespace engine
