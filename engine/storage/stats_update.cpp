// The minute's update of the current slice, and the cut after a clock set back.

#include <algorithm>
#include <string>

#include "engine/accesslog/access_log_seam.h"
#include "engine/core/engine_log.h"
#include "engine/identity/identity_tables.h"
#include "engine/storage/dao_error_log.h"
#include "engine/storage/engine_database.h"
#include "engine/storage/stats_log.h"
#include "engine/storage/stats_record_builder.h"
#include "engine/tables/connection_table_list.h"

namespace engine {

namespace fs = platform::fs;

void EngineDatabase::CollectSlice(DBTime slice_start, bool ended, std::vector<uint8_t>& retired,
                                  std::vector<uint8_t>& live) {
    if (tables_ == nullptr) return;
    const auto append = [&](const ConnectionEntry& e, std::vector<uint8_t>& out) {
        if (!CountsInSlice(e)) return false;
        if ((e.kind == frame_kind::kTcp || e.kind == frame_kind::kUdp) && excluded_ &&
            (excluded_(e.address1) || excluded_(e.address2))) {
            return false;
        }
        const size_t at = out.size();
        out.resize(at + kRecordSize);
        records::EncodeStatsRecord(MakeStatsRecord(e, slice_start, interval_), &out[at]);
        return true;
    };
    uint32_t lost = 0;
    tables_->ForEach([&](ConnectionTable& table) {
        ConnectionTable::Locked locked(table);
        // Room for every record at once: a vector grown by doubling would hold its old and new
        // buffers together, twice the slice, at the update's peak. Pages reserved and not written
        // cost no memory.
        retired.reserve(retired.size() + static_cast<size_t>(table.RetiredCount()) * kRecordSize);
        live.reserve(live.size() + static_cast<size_t>(locked.capacity()) * kRecordSize + kRecordSize);
        uint32_t table_lost = 0;
        locked.TakeRetired([&](const ConnectionEntry& e) { append(e, retired); }, &table_lost);
        lost += table_lost;
        for (int32_t slot = 0; slot < locked.capacity(); ++slot) {
            ConnectionEntry& e = locked.entry(slot);
            if (!append(e, live) || !ended) continue;
            // The slice is final: the entry starts the next one from zero, keeping its flags.
            e.volume1 = 0;
            e.volume2 = 0;
            e.active_minutes = 0;
            e.data_bytes = 0;
            e.overhead_bytes = 0;
            e.error_bytes = 0;
            e.frames1 = 0;
            e.error_frames1 = 0;
            e.frames2 = 0;
            e.error_frames2 = 0;
        }
    });
    if (lost != 0) {
        WriteLog("Connection table full: the volume of " + std::to_string(lost) +
                 " connections was not written");
    }
}

void EngineDatabase::CommitIdentities() {
    Identities().WriteQueuedRows();
    if (database_.IsEmpty()) return;
    const HRESULT hr = database_->Flush();
    if (hr != platform::dao::kOk) LogDaoError(kStatsUnit, __LINE__, hr);
}

bool EngineDatabase::Update(DBTime slice_start, bool ended) {
    bool written = false;
    {
        std::lock_guard stats(stats_lock_);
        if (!file_.IsOpen() || read_only_) return false;
        // The header is never written over, whatever the position says.
        const uint64_t slice_position = std::max(write_position_, kFirstRecordOffset);
        // The slice so far: the entries retired from it, written once and kept, then the live
        // entries, rewritten each minute until the slice ends, and the time mark.
        const uint64_t position = slice_position + retired_bytes_;

        std::vector<uint8_t> live;
        CollectSlice(slice_start, ended, pending_retired_, live);
        // Every identity the slice names has its row committed before the slice is written.
        CommitIdentities();
        // The retired records, then the live ones and the time mark right after them: two writes,
        // so the slice is never copied into one buffer (memory stays at one slice's records).
        const uint64_t records_end = position + pending_retired_.size() + live.size();
        const records::StatsRecordBytes mark = records::EncodeStatsRecord(
            records::StatsEvent::Make(records::StatsEvent::kTimeMark, Slice(StatsNow())));
        live.insert(live.end(), mark.begin(), mark.end());
        written = (pending_retired_.empty() || WriteRecordsAt(position, pending_retired_)) &&
                  WriteRecordsAt(position + pending_retired_.size(), live);
        const uint64_t end = records_end + mark.size();

        if (written) {
            // Retired entries are written once; a failed write keeps them for the next minute.
            retired_bytes_ += pending_retired_.size();
            // Given back: a slice of many retired entries must not keep its memory for good.
            std::vector<uint8_t>().swap(pending_retired_);
            std::lock_guard file(file_lock_);
            // A slice with fewer records than the minute before leaves nothing of that minute
            // behind its time mark. Cutting waits for the file lock, so no report has the file
            // mapped meanwhile.
            if (FileSizeLocked() > end) {
                const fs::Error error = file_.Truncate(end);
                if (!fs::Succeeded(error)) LogStatsSystemError(__LINE__, fs::ErrorCode(error));
            }
            // A failed write keeps the position, so the next minute rewrites the slice there
            // instead of leaving a hole in the file.
            if (ended) {
                if (next_day_ == 0) next_day_ = StartOfLocalDay(slice_start);
                while (next_day_ <= slice_start) {
                    day_index_.Enter(next_day_, slice_position);
                    const DBTime following = NextLocalMidnight(next_day_);
                    if (following <= next_day_) break;
                    next_day_ = following;
                }
                write_position_ = records_end;
                retired_bytes_ = 0;
            }
        }
    }
    AccessLogSeam().FlushIdleSessions(StatsNow());
    return written;
}

void EngineDatabase::TruncateAfter(DBTime t) {
    std::lock_guard stats(stats_lock_);
    std::lock_guard file(file_lock_);
    if (!file_.IsOpen() || read_only_) return;
    const uint64_t position = FindTimeLocked(t);
    if (position != 0) {
        if (day_index_.Find(t)) {
            day_index_.EraseDaysAfter(t);
        } else {
            day_index_.Clear();
            day_index_.Enter(t, kFirstRecordOffset);
        }
        const fs::Error error = file_.Truncate(position);
        if (!fs::Succeeded(error)) LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        write_position_ = position;
    } else {
        // No record to keep or cut: the next update starts right after the header.
        write_position_ = kFirstRecordOffset;
    }
    // What was retired from the slices given up goes with them.
    retired_bytes_ = 0;
    pending_retired_.clear();
    if (t < first_time_) first_time_ = Slice(t);
    // The day of t keeps its entry; the next one to enter is the first midnight after t.
    const DBTime first_midnight_after = NextLocalMidnight(t);
    if (next_day_ > first_midnight_after) next_day_ = first_midnight_after;
}

}  // namespace engine
