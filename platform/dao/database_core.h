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

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dao/batch_clock.h"
#include "platform/dao/connection.h"
#include "platform/runtime/clock.h"

namespace platform::dao {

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
    // Enters the batch before a write: kReadOnly on a read-only database, or the failure of an
    // earlier commit that nobody has heard of yet.
    HRESULT BeginWrite(const char* source);
    // After a write: counts a row and commits when the batch is full or old enough.
    void EndWrite(bool row);
    // Commits the open batch now (schema changes, queries, close).
    HRESULT CommitBatch();

    // A reader connection for one query, after the open batch is committed; give it back with
    // ReleaseReader.
    HRESULT AcquireReader(std::unique_ptr<Connection>* reader, const char* source);
    void ReleaseReader(std::unique_ptr<Connection> reader);

private:
    HRESULT OpenConnection(Connection* conn, bool read_only);
    void FlushLoop();
    void WakeFlusher();
    HRESULT CommitLocked();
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
    HRESULT pending_error_ = kOk;
    std::string pending_text_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::thread flusher_;
    // The flusher sleeps on this until the open batch is due, under the clock in force.
    runtime::Clock::Sleeper sleeper_;
    bool wake_ = false;  // guarded by sleeper_.mutex
};

}  // namespace platform::dao
