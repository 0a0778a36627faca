#include "platform/dao/database_core.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dao/schema.h"
#include "platform/fs/path.h"
#include "platform/log/module_log.h"

namespace platform::dao {

namespace {

constexpr char kSource[] = "DAO.Database";

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

DatabaseCore::DatabaseCore(std::string name, bool read_only, const EngineOptions& options)
    : name_(std::move(name)),
      path_(fs::ResolvePath(name_)),
      read_only_(read_only),
      options_(options) {}

std::int64_t DatabaseCore::NowMs() {
    return runtime::CurrentClock()->Monotonic() / runtime::kTicksPerMillisecond;
}

DatabaseCore::~DatabaseCore() { Close(); }

HRESULT DatabaseCore::OpenConnection(Connection* conn, bool read_only) {
    const int rc = conn->Open(path_, read_only, false, options_.busy_timeout_ms);
    if (rc != SQLITE_OK) {
        const HRESULT hr = SqliteFailure(rc, *conn, kSource);
        conn->Close();
        return hr;
    }
    // FULL: a commit is on disk when it returns, so only the open batch can be lost.
    conn->Exec("PRAGMA synchronous = FULL");
    return kOk;
}

HRESULT DatabaseCore::Open(bool exclusive) {
    if (!FileExists(path_)) {
        return Fail(kFileNotFound, "DAO.Workspace", "Could not find file '" + name_ + "'.");
    }
    // DAO's exclusive open, among the programs that use this layer: an advisory lock on the file
    // (SQLite's own locks are POSIX record locks, which this does not touch).
    lock_fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock_fd_ < 0) {
        return Fail(kCannotOpenFile, "DAO.Workspace",
                    "The database engine cannot open the file '" + name_ + "'.");
    }
    if (::flock(lock_fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
        return Fail(kFileInUse, "DAO.Workspace",
                    "Could not use '" + name_ + "'; file already in use.");
    }
    HRESULT hr = OpenConnection(&writer_, read_only_);
    if (hr == kOk) {
        // Reading the schema tells a database from any other file.
        const int rc = writer_.Exec("SELECT count(*) FROM sqlite_master");
        if (rc != SQLITE_OK) {
            hr = SqliteFailure(rc, writer_, "DAO.Workspace");
            if (hr == kBadFormat) {
                hr = Fail(kBadFormat, "DAO.Workspace",
                          "Unrecognized database format '" + name_ + "'.");
            }
        }
    }
    if (hr == kOk && !read_only_) {
        // WAL lets readers of other processes and the report queries read while the engine
        // writes; a file that another program made is switched over on its first writable open.
        writer_.Exec("PRAGMA journal_mode = WAL");
        if (options_.writer_cache_kib > 0)
            writer_.Exec(("PRAGMA cache_size = -" + std::to_string(options_.writer_cache_kib)).c_str());
    }
    if (hr != kOk) {
        writer_.Close();
        ::close(lock_fd_);
        lock_fd_ = -1;
        return hr;
    }
    open_ = true;
    if (!read_only_) flusher_ = std::thread([this] { FlushLoop(); });
    return kOk;
}

HRESULT DatabaseCore::Create() {
    if (FileExists(path_)) {
        return Fail(kDatabaseExists, "DAO.Workspace", "Database '" + name_ + "' already exists.");
    }
    {
        Connection conn;
        int rc = conn.Open(path_, false, true, options_.busy_timeout_ms);
        if (rc == SQLITE_OK) rc = conn.Exec("PRAGMA journal_mode = WAL");
        if (rc != SQLITE_OK) {
            const HRESULT hr = SqliteFailure(rc, conn, "DAO.Workspace");
            conn.Close();
            ::unlink(path_.c_str());
            return hr;
        }
        if (HRESULT hr = EnsureCatalog(conn); hr != kOk) {
            conn.Close();
            ::unlink(path_.c_str());
            return hr;
        }
    }
    return Open(false);
}

void DatabaseCore::Close() {
    std::thread flusher;
    {
        std::lock_guard<std::mutex> lk(mu_);
        if (!open_) return;
        // Rows kept from a failed commit get one more try before the file closes.
        if (!kept_.empty() && !in_batch_ && BeginWrite(kSource) != kOk) TakeErrorInfo();
        CommitLocked();
        if (!kept_.empty()) {
            log::ModuleLogLine("Database '" + name_ + "': " + std::to_string(kept_.size()) +
                               " rows of failed batches are lost: the database closed before "
                               "they could be written.");
            kept_.clear();
        }
        open_ = false;
        stopping_ = true;
        flusher = std::move(flusher_);
    }
    WakeFlusher();
    if (flusher.joinable()) flusher.join();
    std::lock_guard<std::mutex> lk(mu_);
    readers_.clear();
    writer_.Close();
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

HRESULT DatabaseCore::Lock(std::unique_lock<std::mutex>* lock, const char* source) {
    *lock = std::unique_lock<std::mutex>(mu_);
    if (!open_) {
        lock->unlock();
        return Fail(kObjectInvalid, source);
    }
    return kOk;
}

HRESULT DatabaseCore::BeginWrite(const char* source) {
    if (read_only_) return Fail(kReadOnly, source);
    if (in_batch_) return kOk;
    const int rc = writer_.Exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return SqliteFailure(rc, writer_, source);
    in_batch_ = true;
    // Kept rows do not count toward the batch: while the disk stays full, a commit fails once a
    // batch, not at every write.
    batch_count_ = 0;
    batch_start_ = NowMs();
    if (HRESULT hr = ReplayKept(source); hr != kOk) return hr;
    WakeFlusher();
    return kOk;
}

int DatabaseCore::RunWrite(const JournalWrite& write) {
    Statement stmt;
    int rc = writer_.Prepare(write.sql, &stmt);
    if (rc != SQLITE_OK) return rc;
    int i = 1;
    for (const Variant& v : write.values) stmt.BindValue(i++, v);
    if (write.rowid) stmt.BindInt(i, *write.rowid);
    rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

namespace {

// A write the database refuses for its own content (another writer changed the table since):
// running it again cannot help. Any other failure is the database's (full, I/O, busy).
bool RowRefused(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:
        case SQLITE_TOOBIG:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

}  // namespace

HRESULT DatabaseCore::ReplayKept(const char* source) {
    std::vector<JournalWrite> kept = std::move(kept_);
    kept_.clear();
    std::size_t refused = 0;
    std::string refused_why;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const int rc = RunWrite(kept[i]);
        if (rc == SQLITE_OK) {
            journal_.push_back(std::move(kept[i]));
            continue;
        }
        if (RowRefused(rc) && sqlite3_get_autocommit(writer_.get()) == 0) {
            ++refused;
            refused_why = writer_.ErrorMessage();
            continue;
        }
        // The database cannot be written now: every row stays kept for the next batch, and the
        // write that opened this one fails, as it would have on its own.
        const HRESULT hr = SqliteFailure(rc, writer_, source);
        if (sqlite3_get_autocommit(writer_.get()) == 0) writer_.Exec("ROLLBACK");
        in_batch_ = false;
        for (std::size_t j = i; j < kept.size(); ++j) journal_.push_back(std::move(kept[j]));
        kept_ = std::move(journal_);
        journal_.clear();
        return hr;
    }
    if (refused > 0) {
        log::ModuleLogLine("Database '" + name_ + "': " + std::to_string(refused) +
                           " rows of a failed batch are lost: they could not be written again (" +
                           refused_why + ").");
    }
    return kOk;
}

void DatabaseCore::Journal(JournalWrite write) {
    if (in_batch_) journal_.push_back(std::move(write));
}

void DatabaseCore::EndWrite(bool row) {
    if (!in_batch_) return;
    if (sqlite3_get_autocommit(writer_.get()) != 0) {
        // SQLite rolled the batch back on its own (disk full, I/O error): nothing is open now,
        // and the rows written before this write are kept for the next batch.
        in_batch_ = false;
        KeepFailedBatch(writer_.ErrorMessage());
        return;
    }
    if (row) ++batch_count_;
    if (batch_count_ >= options_.batch_rows ||
        NowMs() - batch_start_ >= options_.batch_ms) {
        CommitLocked();
    }
}

HRESULT DatabaseCore::CommitBatch() {
    std::string why;
    const HRESULT hr = CommitLocked(&why);
    if (hr != kOk) return Fail(hr, kSource, std::move(why));
    return kOk;
}

HRESULT DatabaseCore::CommitLocked(std::string* why) {
    if (!in_batch_) return kOk;
    in_batch_ = false;
    const int rc = writer_.Exec("COMMIT");
    if (rc == SQLITE_OK) {
        journal_.clear();
        return kOk;
    }
    const HRESULT hr = SqliteFailure(rc, writer_, kSource);
    std::string text = TakeErrorInfo().value_or(ErrorInfo{}).description;
    if (sqlite3_get_autocommit(writer_.get()) == 0) writer_.Exec("ROLLBACK");
    KeepFailedBatch(text);
    if (why) *why = std::move(text);
    return hr;
}

void DatabaseCore::KeepFailedBatch(const std::string& why) {
    const std::size_t rows = journal_.size();
    kept_ = std::move(journal_);
    journal_.clear();
    log::ModuleLogLine("Database '" + name_ + "': a batch of " + std::to_string(rows) +
                       " rows could not be committed (" + why +
                       "); its rows are written again with the next batch.");
    if (kept_.size() > options_.kept_rows) {
        // The oldest rows stay: later writes of the batch may refer to them by rowid.
        const std::size_t lost = kept_.size() - options_.kept_rows;
        kept_.resize(options_.kept_rows);
        log::ModuleLogLine("Database '" + name_ + "': " + std::to_string(lost) +
                           " rows of failed batches are lost: more than " +
                           std::to_string(options_.kept_rows) + " rows wait to be written.");
    }
}

void DatabaseCore::WakeFlusher() {
    {
        std::lock_guard<std::mutex> lk(sleeper_.mutex);
        wake_ = true;
    }
    sleeper_.cv.notify_all();
}

void DatabaseCore::FlushLoop() {
    for (;;) {
        std::int64_t deadline = 0;
        std::shared_ptr<runtime::Clock> clock;
        {
            std::lock_guard<std::mutex> lk(mu_);
            if (stopping_) return;
            if (in_batch_) {
                clock = runtime::CurrentClock();
                if (clock->Monotonic() / runtime::kTicksPerMillisecond - batch_start_ >=
                    options_.batch_ms) {
                    CommitLocked();
                    continue;
                }
                deadline = (batch_start_ + options_.batch_ms) * runtime::kTicksPerMillisecond;
            }
        }
        // Sleep until the open batch is due, or without end while none is open; a new batch or
        // the close wakes us. The clock is asked again after every wake.
        if (clock) clock->AddSleeper(sleeper_, deadline);
        {
            std::unique_lock<std::mutex> sl(sleeper_.mutex);
            if (!wake_) {
                if (clock) {
                    clock->BlockUntil(sl, sleeper_, deadline);
                } else {
                    sleeper_.cv.wait(sl, [this] { return wake_; });
                }
            }
            wake_ = false;
        }
        if (clock) clock->RemoveSleeper(sleeper_);
    }
}

HRESULT DatabaseCore::AcquireReader(std::unique_ptr<Connection>* reader, const char* source) {
    {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = Lock(&lk, source); hr != kOk) return hr;
        // A failed commit is logged and its rows kept; the query reads what is committed.
        CommitLocked();
        if (!readers_.empty()) {
            *reader = std::move(readers_.back());
            readers_.pop_back();
            return kOk;
        }
    }
    auto conn = std::make_unique<Connection>();
    if (HRESULT hr = OpenConnection(conn.get(), true); hr != kOk) return hr;
    *reader = std::move(conn);
    return kOk;
}

void DatabaseCore::ReleaseReader(std::unique_ptr<Connection> reader) {
    std::lock_guard<std::mutex> lk(mu_);
    if (open_ && readers_.size() < 8) readers_.push_back(std::move(reader));
}

}  // namespace platform::dao
