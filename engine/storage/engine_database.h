#pragma once
// EngineDatabase: the engine's one database object. It owns the main statistics file
// VTLDBASE.VR, a header followed by 52-byte records in time order, one per connection and time
// slice. Each minute the resolving loop rewrites the current slice from the connection tables;
// once a day the file is trimmed by age and size; reports read a time range of it through a
// copy-on-write mapping; console logins are checked against the digest in its header.
//
// Two locks: the statistics lock (Update, Close, MarkStart, Trim, TruncateAfter,
// CheckPassword) and the file lock (taken after it by MarkStart, Trim and TruncateAfter, and
// alone by GatherStats and ResolveTimeRange). A connection table's lock is taken inside the
// statistics lock, never the other way round. Reads and writes are positioned, so no thread
// depends on a file position another may move. Update takes the file lock only for the moment it
// changes what the readers of the day index and the file's end rely on, so a long report never
// holds up the minute's write.
//
// A report's callback runs under the file lock: it must not call back into Update, Trim,
// TruncateAfter or MarkStart. It may gather again (a report's baseline period is gathered inside
// the callback of its main period, whose records stay mapped meanwhile): the file lock is
// re-entrant, as the system's critical sections are.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/storage/day_index.h"
#include "engine/storage/orbdao.h"
#include "engine/storage/stats_query.h"
#include "engine/storage/stats_time.h"
#include "include/password/password_digest.h"
#include "include/records/stats_record.h"
#include "platform/fs/file.h"

namespace engine {

class ConnectionTable;
class ConnectionTableList;

// What opening the statistics file found.
enum class StatsFileOpen {
    kOpen,
    kOpenEmpty,       // empty in read-only mode: opened, no header
    kCannotOpen,      // the system error is logged
    kHeaderUnreadable,
    kBadMagic,
    kOtherVersion,
    kHeaderNotWritten,
};

// The automatic size limit of the statistics file: 90 % of what the file and the free space of
// its drive hold together (at most 4294967295 bytes before the 90 % are taken), in whole records.
uint64_t AutomaticStatsSizeLimit(uint64_t free_bytes, uint64_t file_size);

class EngineDatabase {
public:
    static constexpr uint32_t kVersion = records::kStatsFileVersion;
    static constexpr uint32_t kRecordSize = records::kStatsRecordSize;
    static constexpr uint64_t kFirstRecordOffset = records::kStatsHeaderSize;

    EngineDatabase() = default;
    EngineDatabase(const EngineDatabase&) = delete;
    EngineDatabase& operator=(const EngineDatabase&) = delete;

    // ---- What the object works with, set before the engine starts.
    void SetTimeInterval(uint32_t seconds) { interval_ = seconds; }
    uint32_t TimeInterval() const { return interval_; }
    // The connection tables the update writes, and the table console logins are counted in.
    void AttachTables(ConnectionTableList* tables, ConnectionTable* login_table) {
        tables_ = tables;
        login_table_ = login_table;
    }
    // Whether an address is excluded from the statistics (user groups and exclusions).
    void SetExcludedAddressCheck(std::function<bool(uint32_t address)> check) {
        excluded_ = std::move(check);
    }
    // The free space of the statistics file's drive, for the automatic size limit; the default
    // asks the file system.
    void SetFreeSpaceSource(std::function<bool(uint64_t* free_bytes)> source) {
        free_space_ = std::move(source);
    }

    // The expiry (days, 0 or less = keep all) and size limit (-1 = automatic) of the daily
    // trim, as the start hands them over.
    void SetLimits(int32_t expire_days, int32_t size_limit) {
        expire_days_ = expire_days;
        size_limit_ = size_limit;
    }

    // ---- The database.
    // Opens <base name>.MDB and <base name>.VR in the current directory and prepares what the
    // engine keeps in them: the rating files, the identity tables, the access log and, when
    // enabled, the network map. False when any of it fails (reported or logged).
    bool Open(const std::string& base_name, const char* password_text, bool read_only);
    // Writes the last update (unless read-only), then closes the statistics file, the access-log
    // recordset and the database. The object is not used again.
    void Close();
    // The daily expiry: a due ratings update, the trim, the network map's purge, the debug file.
    void RunExpiry();
    // Writes LastReset and asks the host to run the reset.
    bool StartDatabaseReset();
    DaoDatabase& database() { return database_; }

    // ---- The statistics file.
    // Opens (or creates) the file at `path` for reading and writing, or for reading only, and
    // checks its header; writes the header of a new file with the digest of `password_text`
    // (none: the empty password) unless read-only.
    StatsFileOpen OpenStatsFile(const std::string& path, const char* password_text,
                                bool read_only);
    // Closes the file after the last update; the object is not used again.
    void CloseStatsFile();
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& FileName() const { return file_name_; }

    bool MarkStart(bool read_only);
    // Rewrites the current slice from the connection tables and ends with a time mark; false
    // when a write failed (the next minute rewrites the slice).
    bool Update(DBTime slice_start, bool ended);
    void TruncateAfter(DBTime t);
    void Trim(DBTime oldest_to_keep, int64_t size_limit);
    // The offset of the first record of t's slice.
    uint64_t FindTime(DBTime t);
    void ResolveTimeRange(StatsQuery& query);
    // GatherStats on this object.
    int Gather(StatsQuery& query);
    // 0 with the group of the login (0xFFFFFFFF: the database password), else the group
    // password look-up's error (17 no match, 4 file error).
    uint32_t CheckPassword(const password::Digest& digest, uint32_t* group);
    // Whether the header holds a database password other than the empty one. A file that is not
    // open, or whose header cannot be read whole, counts as not set: its logins are then kept to
    // the monitor machine, never opened to every host with the empty password.
    bool AdministratorPasswordSet();

    // ---- State, for the engine's other parts and for tests.
    uint64_t WritePosition();
    DBTime FirstTime();
    DBTime NextDay();
    std::optional<uint64_t> DayOffset(DBTime t);
    size_t DayCount();

private:
    bool AddSourceColumn();

    // The caller holds the file lock (FindTime) or the statistics lock (the rest).
    uint64_t FindTimeLocked(DBTime t);
    void ResolveTimeRangeLocked(StatsQuery& query);
    uint64_t FileSizeLocked() const;
    uint64_t RecordEndLocked() const;  // the end of the last whole record
    bool ReadRecordAt(uint64_t offset, records::StatsRecord& record) const;
    bool WriteRecordsAt(uint64_t offset, const std::vector<uint8_t>& bytes);
    // The records of the slice: those of the entries retired since the last update (appended to
    // `retired`) and those of the live entries; with `ended` the live entries start from zero.
    void CollectSlice(DBTime slice_start, bool ended, std::vector<uint8_t>& retired,
                      std::vector<uint8_t>& live);
    // Hands the identity rows changed so far to the database and commits its batch durably.
    void CommitIdentities();
    bool FreeSpace(uint64_t* free_bytes) const;
    DBTime Slice(DBTime t) const { return SliceOf(t, interval_); }

    // Trim's first-pass checks: whether `record` may follow `previous` (none for the first).
    bool RecordMayFollow(const records::StatsRecord* previous, const records::StatsRecord& record,
                         DBTime now) const;

    DaoEngine dao_engine_;
    DaoDatabase database_;
    int32_t expire_days_ = 0;
    int32_t size_limit_ = -1;

    std::mutex stats_lock_;
    std::recursive_mutex file_lock_;

    platform::fs::File file_;
    std::string file_name_;
    bool read_only_ = false;

    uint32_t interval_ = 900;
    ConnectionTableList* tables_ = nullptr;
    ConnectionTable* login_table_ = nullptr;
    std::function<bool(uint32_t)> excluded_;
    std::function<bool(uint64_t*)> free_space_;

    // Guarded by the file lock (whose writers also hold the statistics lock).
    DBTime first_time_ = 0;
    DBTime next_day_ = 0;
    DayIndex day_index_;
    // Guarded by the statistics lock.
    uint64_t write_position_ = 0;  // where the current slice's records begin
    // The records of retired entries written into the current slice after write_position_, and
    // those collected but not written yet (a failed write).
    uint64_t retired_bytes_ = 0;
    std::vector<uint8_t> pending_retired_;
    DBTime current_slice_ = 0;
    DBTime last_time_ = 0;
    bool first_pass_ = true;
    size_t granularity_ = 0;
};

// The engine's one database object.
EngineDatabase& TheEngineDatabase();

// The operations the engine's other parts call on it.
void RunExpiry();
int GatherStats(StatsQuery* query);
// The DBTime of the next database reset, kNoReset (0x7FFFFFFF) for none.
DBTime ScheduleReset();
bool StartDatabaseReset();

}  // namespace engine
