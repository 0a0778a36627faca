// The consistent copy of a database file. A plain file copy of a database in WAL mode misses the
// rows still in its -wal file and may catch a checkpoint half done; SQLite's online backup reads
// one snapshot of the committed rows under a read transaction, whatever other users write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dao/connection.h"
#include "platform/dao/database.h"
#include "platform/fs/path.h"

namespace platform::dao {

namespace {

constexpr char kSource[] = "DAO.DBEngine";
// A backup that meets a writer's lock tries again after this long, up to the busy timeout.
constexpr int kRetryMs = 20;

bool RegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

HRESULT CopyFailure(const std::string& text) {
    return Fail(kCannotOpenFile, kSource, text);
}

// Copies every page of `from` into the empty file `to`.
HRESULT Backup(const std::string& from, const std::string& to, const EngineOptions& options) {
    Connection source;
    int rc = source.Open(from, true, false, options.busy_timeout_ms);
    if (rc != SQLITE_OK) return SqliteFailure(rc, source, kSource);
    Connection copy;
    rc = copy.Open(to, false, true, options.busy_timeout_ms);
    if (rc != SQLITE_OK) return SqliteFailure(rc, copy, kSource);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (backup == nullptr) return SqliteFailure(sqlite3_errcode(copy.get()), copy, kSource);
    int waited = 0;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < options.busy_timeout_ms) {
            sqlite3_sleep(kRetryMs);
            waited += kRetryMs;
            continue;
        }
        break;
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return SqliteFailure(rc, copy, kSource);
    if (finished != SQLITE_OK) return SqliteFailure(finished, copy, kSource);
    return kOk;
}

}  // namespace

HRESULT CopyDatabaseFile(const std::string& source, const std::string& target, bool replace,
                         const EngineOptions& options) {
    const std::string from = fs::ResolvePath(source);
    const std::string to = fs::ResolvePath(target);
    if (!RegularFile(from)) {
        return Fail(kFileNotFound, kSource, "Could not find file '" + source + "'.");
    }
    if (!replace && Exists(to)) {
        return Fail(kDatabaseExists, kSource, "Database '" + target + "' already exists.");
    }

    // The copy is made under a name of its own beside the target, so that no one ever opens a
    // half-made copy under the target's name.
    std::string temp = to + ".copy-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return CopyFailure("Cannot make a copy of '" + source + "' beside '" + target + "'.");
    // The copy is open to no one the database was closed to.
    struct stat original {};
    if (::stat(from.c_str(), &original) == 0) ::fchmod(fd, original.st_mode & 07777);
    ::close(fd);

    HRESULT hr = Backup(from, temp, options);
    if (hr == kOk) {
        if (replace) {
            ::unlink((to + "-wal").c_str());
            ::unlink((to + "-shm").c_str());
            if (::rename(temp.c_str(), to.c_str()) != 0) {
                hr = CopyFailure("Cannot write the copy to '" + target + "'.");
            }
        } else if (::link(temp.c_str(), to.c_str()) != 0) {
            hr = errno == EEXIST
                     ? Fail(kDatabaseExists, kSource, "Database '" + target + "' already exists.")
                     : CopyFailure("Cannot write the copy to '" + target + "'.");
        }
    }
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
    if (hr == kOk) ClearErrorInfo();
    return hr;
}

}  // namespace platform::dao
