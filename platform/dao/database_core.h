#pragma once
// The shared state of one open database file: the one writer connection and its lock, the
// batched write transaction, the readers of report queries, and the file's open mode.
//
// Every write of the process goes through the writer connection, under its lock, inside a
// batch: the batch begins with the first write and commits after `batch_rows` rows or
// `batch_ms` of the batch clock, whichever comes first, so a crash loses at most the open batch
// and another process's writer waits at most one batch (every connection has a busy timeout).
// Writes, seeks and reads of table recordsets share the writer connection, so rows are seen
// right after they are written. A query opens on a reader connection after the open batch is
// committed, so it sees every row appended before it and never a half-written one.
//
// The batch keeps a journal of its row writes. When its commit fails (a full disk, an I/O
// error), the batch is rolled back, the failure is logged with the number of rows it held, and
// those rows are written again first thing in the next batch, so they get the same rowids; the
// caller of that next write is not told of a failure that is not its own.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dao/batch_clock.h"
#include "platform/dao/connection.h"
#include "platform/dao/variant.h"
#include "platform/runtime/clock.h"

namespace platform::dao {

// One row write as it was run: the statement and the values bound to ?1..?n, then the rowid
// (when there is one) to ?n+1.
struct JournalWrite {
    std::string sql;
    std::vector<Variant> values;
    std::optional<std::int64_t> rowid;
};

class DatabaseCore {
public:
    DatabaseCore(std::string name, bool read_only, const EngineOptions& options);
    ~DatabaseCore();
    DatabaseCore(const DatabaseCore&) = delete;
    DatabaseCore& operator=(const DatabaseCore&) = delete;

    // Opens an existing file: kFileNotFound when there is none (this never creates a file).
    HRESULT Open(bool exclusive);
    // Makes a new file (kDatabaseExists when the name is taken), then opens it.
    HRESULT Create();
    // Commits the open batch, closes every connection. Later calls fail with kObjectInvalid.
    void Close();

    const std::string& name() const { return name_; }
    bool read_only() const { return read_only_; }

    // Takes the writer's lock; kObjectInvalid (with error information) once the file is closed.
    HRESULT Lock(std::unique_lock<std::mutex>* lock, const char* source);
    // With the lock held:
    Connection& writer() { return writer_; }
    // Enters the batch before a write: kReadOnly on a read-only database. A new batch first
    // writes the rows kept from a failed commit; it fails only when the database cannot be
    // written now (those rows stay kept).
    HRESULT BeginWrite(const char* source);
    // After a row write that succeeded, inside the batch: what to run again if its commit fails.
    void Journal(JournalWrite write);
    // After a write: counts a row and commits when the batch is full or old enough.
    void EndWrite(bool row);
    // Commits the open batch now (schema changes, flush): the failure of this commit, whose rows
    // are kept for the next batch.
    HRESULT CommitBatch();

    // A reader connection for one query, after the open batch is committed; give it back with
    // ReleaseReader.
    HRESULT AcquireReader(std::unique_ptr<Connection>* reader, const char* source);
    void ReleaseReader(std::unique_ptr<Connection> reader);

private:
    HRESULT OpenConnection(Connection* conn, bool read_only);
    void FlushLoop();
    void WakeFlusher();
    // Commits the open batch; on failure its rows are kept and the failure is logged, and the
    // error's description goes to `why`.
    HRESULT CommitLocked(std::string* why = nullptr);
    // The open batch is gone (rolled back): keeps its rows for the next one and logs it.
    void KeepFailedBatch(const std::string& why);
    // Writes the kept rows at the start of a new batch.
    HRESULT ReplayKept(const char* source);
    int RunWrite(const JournalWrite& write);
    static std::int64_t NowMs();

    const std::string name_;  // as the caller gave it, for messages
    const std::string path_;  // the file: the name resolved as the system resolves names
    const bool read_only_;
    EngineOptions options_;

    std::mutex mu_;
    bool open_ = false;
    bool stopping_ = false;
    int lock_fd_ = -1;
    Connection writer_;
    bool in_batch_ = false;
    std::size_t batch_count_ = 0;
    std::int64_t batch_start_ = 0;
    std::vector<JournalWrite> journal_;  // the row writes of the open batch
    std::vector<JournalWrite> kept_;     // of a failed batch, for the next one (none while open)
    std::vector<std::unique_ptr<Connection>> readers_;
    std::thread flusher_;
    // The flusher sleeps on this until the open batch is due, under the clock in force.
    runtime::Clock::Sleeper sleeper_;
    bool wake_ = false;  // guarded by sleeper_.mutex
};

}  // namespace platform::dao
