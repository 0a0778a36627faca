// Opening the statistics file, its state queries, the start mark and the shared record I/O.

#include <algorithm>

#include "engine/storage/engine_database.h"
#include "engine/storage/stats_log.h"
#include "include/records/stats_header.h"
#include "platform/fs/file_system.h"
#include "platform/fs/mapped_view.h"

namespace engine {

namespace fs = platform::fs;
using records::StatsRecord;

StatsFileOpen EngineDatabase::OpenStatsFile(const std::string& path, const char* password_text,
                                            bool read_only) {
    std::lock_guard stats(stats_lock_);
    std::lock_guard file(file_lock_);
    file_name_ = path;
    read_only_ = read_only;
    granularity_ = fs::AllocationGranularity();
    // A new start: nothing is known of the file until the first trim and the start mark.
    first_time_ = 0;
    next_day_ = 0;
    day_index_.Clear();
    write_position_ = 0;
    retired_bytes_ = 0;
    pending_retired_.clear();
    current_slice_ = 0;
    last_time_ = 0;
    first_pass_ = true;
    // Shared for reading and writing: reports, the administration program's password change and
    // the login check open the file beside the engine.
    fs::Error error = file_.Open(path, read_only ? fs::Access::kRead : fs::Access::kReadWrite,
                                 fs::Share::kReadWrite, fs::Disposition::kOpenAlways);
    if (!fs::Succeeded(error)) {
        LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        return StatsFileOpen::kCannotOpen;
    }
    uint64_t size = 0;
    error = file_.Size(&size);
    if (!fs::Succeeded(error)) {
        LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        file_.Close();
        return StatsFileOpen::kCannotOpen;
    }

    if (size != 0) {
        uint8_t head[records::kStatsVersionCheckSize] = {};
        size_t got = 0;
        error = file_.ReadAt(0, head, sizeof head, &got);
        if (!fs::Succeeded(error)) got = 0;
        switch (records::CheckStatsHeader(head, got)) {
            case records::StatsHeaderCheck::kGood:
                return StatsFileOpen::kOpen;
            case records::StatsHeaderCheck::kShort:
                file_.Close();
                return StatsFileOpen::kHeaderUnreadable;
            case records::StatsHeaderCheck::kBadMagic:
                file_.Close();
                return StatsFileOpen::kBadMagic;
            case records::StatsHeaderCheck::kOtherVersion:
                file_.Close();
                return StatsFileOpen::kOtherVersion;
        }
    }
    if (read_only) return StatsFileOpen::kOpenEmpty;

    const records::StatsHeaderBytes header = records::EncodeStatsHeader(
        password::DigestBytes(password::PasswordDigest(password_text)));
    size_t done = 0;
    error = file_.WriteAt(0, header.data(), header.size(), &done);
    if (!fs::Succeeded(error) || done != header.size()) {
        LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        file_.Close();
        return StatsFileOpen::kHeaderNotWritten;
    }
    return StatsFileOpen::kOpen;
}

void EngineDatabase::CloseStatsFile() {
    std::lock_guard stats(stats_lock_);
    std::lock_guard file(file_lock_);
    file_.Close();
}

uint64_t EngineDatabase::FileSizeLocked() const {
    uint64_t size = 0;
    if (!file_.IsOpen() || !fs::Succeeded(file_.Size(&size))) return 0;
    return size;
}

uint64_t EngineDatabase::RecordEndLocked() const {
    // A record cut short by a write that never finished is not a record.
    const uint64_t size = FileSizeLocked();
    return size - size % kRecordSize;
}

bool EngineDatabase::ReadRecordAt(uint64_t offset, StatsRecord& record) const {
    uint8_t bytes[kRecordSize];
    size_t got = 0;
    if (!fs::Succeeded(file_.ReadAt(offset, bytes, sizeof bytes, &got)) || got != sizeof bytes) {
        return false;
    }
    record = records::DecodeStatsRecord(bytes);
    return true;
}

bool EngineDatabase::WriteRecordsAt(uint64_t offset, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    const fs::Error error = file_.WriteAt(offset, bytes.data(), bytes.size(), &done);
    if (!fs::Succeeded(error)) {
        LogStatsSystemError(__LINE__, fs::ErrorCode(error));
        return false;
    }
    return done == bytes.size();
}

bool EngineDatabase::FreeSpace(uint64_t* free_bytes) const {
    if (free_space_) return free_space_(free_bytes);
    return fs::Succeeded(fs::FreeDiskSpace(file_name_, free_bytes));
}

bool EngineDatabase::MarkStart(bool read_only) {
    std::lock_guard stats(stats_lock_);
    std::lock_guard file(file_lock_);
    granularity_ = fs::AllocationGranularity();
    if (!file_.IsOpen()) return false;

    const DBTime now = StatsNow();
    current_slice_ = Slice(now - now % 60);
    const uint64_t end = RecordEndLocked();
    StatsRecord first{};
    StatsRecord last{};
    const bool has_records = end > kFirstRecordOffset &&
                             ReadRecordAt(kFirstRecordOffset, first) &&
                             ReadRecordAt(end - kRecordSize, last);
    last_time_ = has_records ? Slice(last.time) : current_slice_;
    next_day_ = NextLocalMidnight(last_time_);
    write_position_ = std::max(end, kFirstRecordOffset);
    retired_bytes_ = 0;
    pending_retired_.clear();
    first_time_ = has_records ? first.time : last_time_;

    // Records of slices after the current one were written before the clock was set back: they
    // are given up, and the start mark takes the place of the first of them.
    if (has_records) {
        for (uint64_t offset = end - kRecordSize; offset >= kFirstRecordOffset;
             offset -= kRecordSize) {
            StatsRecord record{};
            if (!ReadRecordAt(offset, record) || Slice(record.time) <= current_slice_) break;
            write_position_ = offset;
        }
    }
    if (read_only) return true;

    const records::StatsRecordBytes mark =
        records::EncodeStatsRecord(records::StatsEvent::Make(records::StatsEvent::kEngineStart,
                                                             current_slice_));
    if (!WriteRecordsAt(write_position_, std::vector<uint8_t>(mark.begin(), mark.end()))) {
        return false;
    }
    write_position_ += kRecordSize;
    // Nothing given up, nor a record cut short, stays behind the start mark.
    const fs::Error error = file_.Truncate(write_position_);
    if (!fs::Succeeded(error)) LogStatsSystemError(__LINE__, fs::ErrorCode(error));
    return true;
}

uint64_t EngineDatabase::WritePosition() {
    std::lock_guard stats(stats_lock_);
    return write_position_;
}

DBTime EngineDatabase::FirstTime() {
    std::lock_guard file(file_lock_);
    return first_time_;
}

DBTime EngineDatabase::NextDay() {
    std::lock_guard file(file_lock_);
    return next_day_;
}

std::optional<uint64_t> EngineDatabase::DayOffset(DBTime t) {
    std::lock_guard file(file_lock_);
    return day_index_.Find(t);
}

size_t EngineDatabase::DayCount() {
    std::lock_guard file(file_lock_);
    return day_index_.size();
}

}  // namespace engine
