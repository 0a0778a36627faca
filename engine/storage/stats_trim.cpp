// Trimming the statistics file by age and by size. The first trim after the start also
// sanitises the file: whatever a write cut short by the engine's end left behind is cut off.

#include <algorithm>
#include <optional>

#include "engine/storage/engine_database.h"
#include "engine/storage/stats_log.h"

namespace engine {

namespace fs = platform::fs;
using records::StatsEvent;
using records::StatsRecord;

namespace {

constexpr uint64_t kLargestAutomaticBase = 0xFFFFFFFFu;
constexpr size_t kChunkRecords = 1024;

}  // namespace

uint64_t AutomaticStatsSizeLimit(uint64_t free_bytes, uint64_t file_size) {
    const uint64_t base = std::min(free_bytes + file_size, kLargestAutomaticBase);
    const uint64_t record = EngineDatabase::kRecordSize;
    return base * 9 / 10 / record * record;
}

bool EngineDatabase::RecordMayFollow(const StatsRecord* previous, const StatsRecord& record,
                                     DBTime now) const {
    // A record's time runs ahead of its last minute by up to a minute (it counts the minutes it
    // was active), so "in the future" means in a slice after the current one.
    if (Slice(record.time) > Slice(now)) return false;
    if (previous == nullptr) return true;
    if (record.time < Slice(previous->time)) return false;
    return !StatsEvent::Is(*previous, StatsEvent::kTimeMark) ||
           StatsEvent::Is(record, StatsEvent::kEngineStart);
}

void EngineDatabase::Trim(DBTime oldest_to_keep, int64_t size_limit) {
    std::lock_guard stats(stats_lock_);
    std::lock_guard file(file_lock_);
    const bool first_pass = first_pass_;
    first_pass_ = false;
    if (!file_.IsOpen() || read_only_) return;

    const DBTime now = StatsNow();
    const DBTime T = oldest_to_keep;
    const uint64_t size = FileSizeLocked();
    uint64_t end = RecordEndLocked();

    uint64_t p = kFirstRecordOffset;
    if (!first_pass && first_time_ < T) p = std::max(FindTimeLocked(T), kFirstRecordOffset);

    std::optional<uint64_t> limit;
    if (size_limit == -1) {
        uint64_t free_bytes = 0;
        if (FreeSpace(&free_bytes)) limit = AutomaticStatsSizeLimit(free_bytes, size);
    } else if (size_limit >= 0) {
        limit = static_cast<uint64_t>(size_limit);
    }

    auto cut = [this](uint64_t at) {
        const fs::Error error = file_.Truncate(at);
        if (!fs::Succeeded(error)) LogStatsSystemError(__LINE__, fs::ErrorCode(error));
    };

    if (first_pass) {
        // Up to the first record to keep: cut at the first one that cannot follow its
        // predecessor. The first time is that of the first record kept, and the records before
        // it are trimmed now, so that the first time always is the time of the first record.
        std::optional<StatsRecord> previous;
        bool found = false;
        uint64_t offset = p;
        for (; offset < end; offset += kRecordSize) {
            StatsRecord record{};
            if (!ReadRecordAt(offset, record)) break;
            if (!RecordMayFollow(previous ? &*previous : nullptr, record, now)) {
                cut(offset);
                break;
            }
            if (record.time >= T) {
                first_time_ = record.time;
                found = true;
                break;
            }
            previous = record;
        }
        end = found ? end : offset;
        p = offset;
        if (!found) first_time_ = now;
    }

    uint64_t k = p;
    if (limit && end > *limit) k = std::max(k, end - *limit);
    // Whole records only: the kept part never exceeds the limit.
    k = (k + kRecordSize - 1) / kRecordSize * kRecordSize;
    const bool move = k > kFirstRecordOffset;
    if (!move && !first_pass) return;

    day_index_.Clear();
    next_day_ = StartOfLocalDay(std::max(first_time_, T));
    uint64_t destination = kFirstRecordOffset;
    std::optional<uint64_t> new_write_position;
    std::optional<StatsRecord> previous;
    std::optional<DBTime> first_kept;
    std::vector<uint8_t> chunk;
    bool stopped = false;
    for (uint64_t source = k; source < end && !stopped;) {
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(kChunkRecords, (end - source) / kRecordSize));
        chunk.resize(count * kRecordSize);
        size_t got = 0;
        if (!fs::Succeeded(file_.ReadAt(source, chunk.data(), chunk.size(), &got))) got = 0;
        const size_t whole = got / kRecordSize;
        if (whole == 0) break;
        size_t taken = 0;
        for (; taken < whole; ++taken) {
            const StatsRecord record = records::DecodeStatsRecord(&chunk[taken * kRecordSize]);
            if (!RecordMayFollow(previous ? &*previous : nullptr, record, now)) {
                stopped = true;
                break;
            }
            while (next_day_ <= record.time) {
                day_index_.Enter(next_day_, destination + taken * kRecordSize);
                const DBTime following = NextLocalMidnight(next_day_);
                if (following <= next_day_) break;
                next_day_ = following;
            }
            if (source + taken * kRecordSize == write_position_) {
                new_write_position = destination + taken * kRecordSize;
            }
            if (!first_kept) first_kept = record.time;
            previous = record;
        }
        if (move && taken > 0) {
            chunk.resize(taken * kRecordSize);
            // What could not be moved is cut with the rest, so the file stays in order.
            if (!WriteRecordsAt(destination, chunk)) break;
        }
        destination += taken * kRecordSize;
        source += taken * kRecordSize;
        if (taken < whole) stopped = true;
    }
    // The current slice's first record moved with the records; when it was not among them the
    // next update starts at the new end.
    if (new_write_position && *new_write_position > destination) new_write_position.reset();
    write_position_ = new_write_position.value_or(destination);
    // The retired records of the current slice moved with it; what the trim cut of them is gone.
    retired_bytes_ = new_write_position ? std::min(retired_bytes_, destination - write_position_) : 0;
    cut(destination);
    if (move && first_kept) first_time_ = *first_kept;
}

}  // namespace engine
