#include "dblib/merge_database.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <optional>

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/make_database.h"
#include "dblib/merge_index.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"
#include "platform/runtime/waitable.h"

namespace dblib {
namespace {

namespace fs = platform::fs;

constexpr char kModule[] = "merge";
constexpr int kLineLock = 159;

constexpr char kDefaultBaseName[] = "VTLDBASE";
constexpr char kMarkSection[] = "Last Merge";
constexpr char kVersionKey[] = "Version";
constexpr uint32_t kLockRetryMs = 10'000;
constexpr uint32_t kMarkStep = 900;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string IniPath(const DatabasePath& path) { return path.directory + path.base_name + ".INI"; }

std::string MarkKey(const DatabasePath& destination) {
    return destination.directory + destination.base_name;
}

bool IsDirectory(std::string_view path) {
    struct stat st;
    return ::stat(fs::ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sub-version the header of <path>.VR names; none when the file has no header.
std::optional<uint32_t> MainFileSubVersion(const DatabasePath& path) {
    fs::File file;
    if (!fs::Succeeded(file.Open(path.directory + path.base_name + ".VR", fs::Access::kRead,
                                 fs::Share::kReadWrite, fs::Disposition::kOpenExisting))) {
        return std::nullopt;
    }
    char text[16] = {};
    size_t done = 0;
    if (!fs::Succeeded(file.ReadAt(0, text, sizeof text, &done))) return std::nullopt;
    return MainHeaderSubVersion(std::string_view(text, done));
}

// The lock file of a destination, held open unshared for the length of one merge.
class MergeLock {
public:
    ~MergeLock() { Release(); }

    // Waits while another merge holds it; false (logged) on any other failure.
    bool Acquire(std::string path) {
        path_ = std::move(path);
        for (;;) {
            const fs::Error opened = file_.Open(path_, fs::Access::kReadWrite, fs::Share::kNone,
                                                fs::Disposition::kOpenAlways);
            if (opened == fs::Error::kSharingViolation || opened == fs::Error::kFileExists) {
                platform::runtime::Sleep(kLockRetryMs);
                continue;
            }
            if (!fs::Succeeded(opened)) {
                LogSystemError(kModule, kLineLock, static_cast<uint32_t>(opened));
                return false;
            }
            if (StillTheFile()) return true;
            // The holder before us removed the file after we opened it: the lock is the file
            // that now bears the name.
            file_.Close();
        }
    }

    void Release() {
        if (!file_.IsOpen()) return;
        // Removed while still held, so that no one locks the old file after we let it go.
        fs::DeleteFile(path_);
        file_.Close();
    }

private:
    bool StillTheFile() const {
        struct stat held;
        struct stat named;
        return ::fstat(file_.NativeHandle(), &held) == 0 &&
               ::stat(file_.Path().c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }

    std::string path_;
    fs::File file_;
};

// Puts the merge maps behind the EndpointID rewriting for the length of one merge.
class ScopedRewriter {
public:
    ScopedRewriter() { SetEndpointRewriter(RewriteEndpointID); }
    ~ScopedRewriter() { SetEndpointRewriter(nullptr); }
    ScopedRewriter(const ScopedRewriter&) = delete;
    ScopedRewriter& operator=(const ScopedRewriter&) = delete;
};

struct MergeRun {
    MergeRun(VTLDatabase& source_db, VTLDatabase& destination_db, MergeProgress progress_fn,
             void* context_arg)
        : source(source_db), destination(destination_db), progress(progress_fn),
          context(context_arg) {}

    VTLDatabase& source;
    VTLDatabase& destination;
    MergeProgress progress;
    void* context;
    bool good = true;
    bool stopped = false;
    bool source_header_taken = false;
    // The time of the last main record read, when one was: a value and a flag rather than an
    // optional, which the optimiser and the thread sanitizer's build warn of as maybe
    // uninitialized once copied out.
    bool has_last_time = false;
    uint32_t last_time = 0;

    bool Going() const { return good && !stopped; }

    void Report(const std::string* text, uint32_t position, uint32_t range) {
        if (progress == nullptr) return;
        if (!progress(text != nullptr ? text->c_str() : nullptr, position, range, context)) {
            stopped = true;
        }
    }

    void Header() {
        MainRecord header{};
        if (!destination.ReadMainRecord(&header)) {
            if (!source.ReadMainRecord(&header)) {
                good = false;
                return;
            }
            // A destination without a header takes the source's, read here once.
            source_header_taken = true;
        }
        good = destination.WriteMainRecord(header);
    }

    void IdentityTable(int table) {
        const std::string name = source.GetIDTableName(table);
        const uint32_t count = source.GetIDTableCount(table);
        Report(&name, 0, count);
        const size_t size = IDEntrySize(table);
        std::array<uint8_t, kMaxIDEntrySize> entry{};
        MergeIndex& index = MergeIndexOf(table);
        for (uint32_t id = 1; destination.ReadIDEntry(table, id, entry); ++id) {
            index.Add(id, std::span<const uint8_t>(entry.data(), size));
            entry.fill(0);
        }
        for (uint32_t id = 1; Going() && source.ReadIDEntry(table, id, entry); ++id) {
            good = destination.MergeIDEntry(table, id, std::span<const uint8_t>(entry.data(), size));
            entry.fill(0);
            Report(nullptr, id, count);
        }
    }

    void AccessLog(uint32_t mark) {
        const std::string name = source.GetAccessLogName();
        const uint32_t range = source.GetProgressRange();
        Report(&name, 0, range);
        records::AccessLogRecord record{};
        while (Going() && source.ReadAccessLog(&record)) {
            if (record.time >= mark) {
                if (source.HasSubject() && !destination.HasSubject()) destination.EnableSubject();
                good = destination.MergeAccessLog(record);
            }
            Report(nullptr, source.GetProgressPos(), range);
            record = {};
        }
    }

    void MainFile(uint32_t mark) {
        const std::string name = source.GetMainFileName();
        const uint32_t count = source.GetMainRecordCount();
        Report(&name, 0, count);
        MainRecord record{};
        if (!source_header_taken && !source.ReadMainRecord(&record)) {
            good = false;
            return;
        }
        for (uint32_t position = 1; Going() && source.ReadMainRecord(&record); ++position) {
            const uint32_t time = MainRecordTime(record);
            last_time = time;
            has_last_time = true;
            if (time >= mark) good = destination.MergeMainRecord(record);
            Report(nullptr, position, count);
        }
    }
};

}  // namespace

DatabasePath ResolveDatabasePath(std::string_view path) {
    DatabasePath result;
    if (!path.empty() && IsDirectory(path)) {
        result.directory = fs::ToNativePath(path);
        if (!IsSeparator(result.directory.back())) result.directory += '/';
        result.base_name = kDefaultBaseName;
        return result;
    }
    std::error_code error;
    std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(fs::ToNativePath(path)), error);
    if (error) absolute = std::filesystem::path(fs::ToNativePath(path));
    absolute = absolute.lexically_normal();
    result.directory = absolute.parent_path().string();
    if (result.directory.empty() || !IsSeparator(result.directory.back())) {
        result.directory += '/';
    }
    const std::string file = absolute.filename().string();
    result.base_name = file.substr(0, file.find('.'));
    return result;
}

uint32_t ReadMergeMark(const DatabasePath& source, const DatabasePath& destination) {
    const platform::profile::Profile ini(IniPath(source));
    return static_cast<uint32_t>(ini.GetInt(kMarkSection, MarkKey(destination), 0));
}

bool WriteMergeMark(const DatabasePath& source, const DatabasePath& destination, uint32_t mark) {
    platform::profile::Profile ini(IniPath(source));
    return fs::Succeeded(ini.WriteString(kMarkSection, MarkKey(destination),
                                         std::to_string(static_cast<int32_t>(mark))));
}

uint32_t ReadDestinationVersion(const DatabasePath& destination) {
    const platform::profile::Profile ini(IniPath(destination));
    return static_cast<uint32_t>(ini.GetInt(destination.base_name, kVersionKey, 0));
}

uint32_t NextMergeMark(uint32_t last_time, uint32_t old_mark) {
    const uint32_t next = last_time + kMarkStep - last_time % kMarkStep;
    return std::max(next, old_mark);
}

int MergeDatabase(std::string_view destination, std::string_view source, bool empty_source,
                  int number, uint32_t destination_version, MergeProgress progress,
                  void* context) {
    return MergeDatabase(destination, source, empty_source, number, destination_version,
                         progress, context, MakeDatabase);
}

int MergeDatabase(std::string_view destination, std::string_view source, bool empty_source,
                  int /*number*/, uint32_t destination_version, MergeProgress progress,
                  void* context, const DatabaseMaker& maker) {
    ResetMergeState();
    const ScopedRewriter rewriter;

    const DatabasePath destination_path = ResolveDatabasePath(destination);
    if (source.empty() || !fs::FileExists(source)) {
        WriteLog("File not found: " + std::string(source));
        return kMergeSourceNotFound;
    }
    const DatabasePath source_path = ResolveDatabasePath(source);

    const uint32_t source_major =
        DetectDatabaseVersion(source_path.directory + source_path.base_name);
    uint32_t version = ReadDestinationVersion(destination_path);
    if (version == 0) version = destination_version;
    if (version == 0) version = source_major;

    MergeLock lock;
    if (!lock.Acquire(destination_path.directory + destination_path.base_name + ".LCK")) {
        return kMergeLockError;
    }

    bool good = false;
    bool stopped = false;
    bool have_last_time = false;
    uint32_t last_time = 0;
    std::unique_ptr<VTLDatabase> source_db;
    std::unique_ptr<VTLDatabase> destination_db;
    try {
        if (source_major == kLegacyDatabase || source_major == kJetDatabase) {
            // A source that is emptied keeps the format of its main file.
            const uint32_t sub_version =
                empty_source ? MainFileSubVersion(source_path).value_or(0) : 0;
            source_db = maker(MakeVersionWord(source_major, sub_version), !empty_source);
        }
        if (version == kLegacyDatabase || version == kJetDatabase || version == kOracleDatabase) {
            // Every main file keeps records of the size its header gives: the destination's own,
            // or the source's when the destination has none yet.
            const uint32_t sub_version = MainFileSubVersion(destination_path)
                                             .value_or(MainFileSubVersion(source_path).value_or(0));
            destination_db = maker(MakeVersionWord(version, sub_version), false);
        }
        if (source_db != nullptr && destination_db != nullptr) {
            const bool source_opened =
                source_db->Open(source_path.directory, source_path.base_name);
            const bool destination_opened =
                source_opened &&
                destination_db->Open(destination_path.directory, destination_path.base_name);
            if (destination_db->Exists()) {
                MergeRun run(*source_db, *destination_db, progress, context);
                run.good = source_opened && destination_opened;
                if (run.Going()) run.Header();
                for (int table : {kUserTable, kMachineTable, kRemoteTable}) {
                    if (run.Going()) run.IdentityTable(table);
                }
                const uint32_t mark = ReadMergeMark(source_path, destination_path);
                if (run.Going()) run.AccessLog(mark);
                if (run.Going()) run.MainFile(mark);
                if (empty_source && run.Going()) {
                    run.good = source_db->ClearIDTable(kRemoteTable) &&
                               source_db->ClearAccessLog() && source_db->ClearMainFile();
                }
                good = run.good;
                stopped = run.stopped;
                have_last_time = run.has_last_time;
                last_time = run.last_time;
            } else {
                destination_db.reset();
                good = source_db->CopyTo(destination_path.directory, destination_path.base_name);
            }
        }
    } catch (const std::exception& e) {
        WriteLog(std::string("Merge failed: ") + e.what());
        good = false;
    }

    const uint32_t old_mark = ReadMergeMark(source_path, destination_path);
    const uint32_t mark = have_last_time ? NextMergeMark(last_time, old_mark) : old_mark;
    WriteMergeMark(source_path, destination_path, mark);

    destination_db.reset();
    source_db.reset();
    lock.Release();
    return good || stopped ? kMergeDone : kMergeFailed;
}

}  // namespace dblib
