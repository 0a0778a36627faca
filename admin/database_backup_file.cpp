#include "admin/database_backup_file.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "admin/admin_strings.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/runtime/waitable.h"
#include "platform/strings/message_template.h"
#include "platform/ui/wx/message_box.h"

namespace admin {
namespace {

namespace fs = platform::fs;
namespace ui = platform::ui;

constexpr char kBackupOptionsSection[] = "Options";
// Cancel, the pause and the progress come after every this many bytes.
constexpr uint64_t kBytesPerStep = 100;
// A pause is this divided by the run's bytes, at most kLongestPauseMs: a run of at least 500
// bytes pauses about a second in all, so a short one can be seen and cancelled.
constexpr uint64_t kRunPauseMs = 100000;
constexpr uint64_t kLongestPauseMs = 200;
constexpr size_t kChunkBytes = 64 * 1024;

int BackupMessage(uint32_t id, std::string_view file, ui::UINT style) {
    const std::string text = platform::strings::FillInserts(LoadAdminString(id), {file});
    return ui::MessageBox(text, LoadAdminString(kIdsProgramTitle), style);
}

void BackupFailure(uint32_t id, std::string_view file) { BackupMessage(id, file, ui::MB_OK | ui::MB_ICONERROR); }

std::optional<uint64_t> BackupSourceSize(const std::string& path) {
    fs::File file;
    if (!fs::Succeeded(file.Open(path, fs::Access::kRead, fs::Share::kReadWrite, fs::Disposition::kOpenExisting))) {
        return std::nullopt;
    }
    uint64_t size = 0;
    if (!fs::Succeeded(file.Size(&size))) return std::nullopt;
    return size;
}

// Writes through a buffer, so the copy's small steps do not each cost a write.
class BufferedWriter {
public:
    explicit BufferedWriter(fs::File& file) : file_(file) { buffer_.reserve(kChunkBytes); }
    bool Put(const void* data, size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return buffer_.size() < kChunkBytes || Flush();
    }
    bool Flush() {
        if (buffer_.empty()) return true;
        size_t done = 0;
        const bool written = fs::Succeeded(file_.Write(buffer_.data(), buffer_.size(), &done)) && done == buffer_.size();
        buffer_.clear();
        return written;
    }

private:
    fs::File& file_;
    std::vector<char> buffer_;
};

enum class CopyEnd { kDone, kReadFailed, kWriteFailed, kCancelled };

// The bytes of one run, with what comes after every 100 of them.
class CopyRun {
public:
    CopyRun(BackupProgress& progress, uint64_t total)
        : progress_(progress),
          total_(std::max<uint64_t>(total, 1)),
          pause_ms_(static_cast<uint32_t>(std::min(kRunPauseMs / total_, kLongestPauseMs))) {}

    uint64_t copied() const { return copied_; }

    // Copies `length` bytes from the file position of `from` to `to`.
    CopyEnd Copy(fs::File& from, BufferedWriter& to, uint64_t length) {
        std::vector<char> chunk(kChunkBytes);
        while (length > 0) {
            size_t got = 0;
            const size_t want = static_cast<size_t>(std::min<uint64_t>(length, chunk.size()));
            if (!fs::Succeeded(from.Read(chunk.data(), want, &got)) || got == 0) return CopyEnd::kReadFailed;
            length -= got;
            size_t at = 0;
            while (at < got) {
                const size_t step = static_cast<size_t>(
                    std::min<uint64_t>(got - at, kBytesPerStep - copied_ % kBytesPerStep));
                if (!to.Put(chunk.data() + at, step)) return CopyEnd::kWriteFailed;
                at += step;
                copied_ += step;
                if (copied_ % kBytesPerStep == 0 && !Step()) return CopyEnd::kCancelled;
            }
        }
        return CopyEnd::kDone;
    }

private:
    bool Step() {
        if (progress_.PollCancel()) return false;
        if (pause_ms_ > 0) platform::runtime::Sleep(pause_ms_);
        progress_.SetProgress(static_cast<int>(copied_ * 100 / total_));
        return true;
    }

    BackupProgress& progress_;
    uint64_t total_;
    uint32_t pause_ms_;
    uint64_t copied_ = 0;
};

std::array<std::string, 4> DatabaseFilePaths(std::string_view database_dir) {
    std::array<std::string, 4> paths;
    for (size_t i = 0; i < paths.size(); ++i) {
        paths[i] = fs::ResolvePath(fs::JoinPath(fs::ToNativePath(database_dir), kBackupDatabaseFiles[i]));
    }
    return paths;
}

BackupOutcome CopyIntoBackup(const std::array<std::string, 4>& paths, std::string_view backup_file, fs::File& out,
                             CopyRun& run) {
    BufferedWriter writer(out);
    for (const std::string& path : paths) {
        const uint64_t size = BackupSourceSize(path).value_or(0);
        // A record's length has 32 bits: a larger file cannot be stored whole.
        if (size > std::numeric_limits<uint32_t>::max()) {
            BackupFailure(kIdsErrorReading, path);
            return BackupOutcome::kFailed;
        }
        const uint32_t length = static_cast<uint32_t>(size);
        const unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                         static_cast<unsigned char>(length >> 16),
                                         static_cast<unsigned char>(length >> 24)};
        if (!writer.Put(header, sizeof header)) {
            BackupFailure(kIdsErrorWriting, backup_file);
            return BackupOutcome::kFailed;
        }
        fs::File in;
        if (!fs::Succeeded(in.Open(path, fs::Access::kRead, fs::Share::kReadWrite, fs::Disposition::kOpenExisting))) {
            BackupFailure(kIdsCannotOpenFile, path);
            return BackupOutcome::kFailed;
        }
        switch (run.Copy(in, writer, length)) {
            case CopyEnd::kDone: break;
            case CopyEnd::kReadFailed: BackupFailure(kIdsErrorReading, path); return BackupOutcome::kFailed;
            case CopyEnd::kWriteFailed: BackupFailure(kIdsErrorWriting, backup_file); return BackupOutcome::kFailed;
            case CopyEnd::kCancelled: return BackupOutcome::kCancelled;
        }
    }
    if (!writer.Flush()) {
        BackupFailure(kIdsErrorWriting, backup_file);
        return BackupOutcome::kFailed;
    }
    return BackupOutcome::kDone;
}

// The temporary files of a restore, removed unless they took their database file's place.
struct RestoreTemporaries {
    std::array<std::string, 4> paths;
    ~RestoreTemporaries() {
        for (const std::string& path : paths) {
            if (!path.empty()) fs::DeleteFile(path);
        }
    }
};

BackupOutcome ReadRecords(const std::array<std::string, 4>& paths, std::string_view backup_file, fs::File& in,
                          uint64_t total, CopyRun& run, RestoreTemporaries& temporaries) {
    for (size_t i = 0; i < paths.size(); ++i) {
        unsigned char header[4] = {};
        size_t got = 0;
        if (!fs::Succeeded(in.Read(header, sizeof header, &got)) || got != sizeof header) {
            BackupFailure(kIdsBackupCorrupted, backup_file);
            return BackupOutcome::kFailed;
        }
        const uint64_t length = uint64_t{header[0]} | uint64_t{header[1]} << 8 | uint64_t{header[2]} << 16 |
                                uint64_t{header[3]} << 24;
        if (run.copied() + length > total) {
            BackupFailure(kIdsBackupCorrupted, backup_file);
            return BackupOutcome::kFailed;
        }
        fs::File out;
        if (!fs::Succeeded(fs::CreateTempFile(std::string(fs::DirName(paths[i])), "vrb", &temporaries.paths[i])) ||
            !fs::Succeeded(out.Open(temporaries.paths[i], fs::Access::kWrite, fs::Share::kNone,
                                    fs::Disposition::kOpenExisting))) {
            BackupFailure(kIdsErrorCreatingFile, paths[i]);
            return BackupOutcome::kFailed;
        }
        BufferedWriter writer(out);
        CopyEnd end = run.Copy(in, writer, length);
        if (end == CopyEnd::kDone && !writer.Flush()) end = CopyEnd::kWriteFailed;
        switch (end) {
            case CopyEnd::kDone: break;
            case CopyEnd::kReadFailed: BackupFailure(kIdsErrorReading, backup_file); return BackupOutcome::kFailed;
            case CopyEnd::kWriteFailed: BackupFailure(kIdsErrorWriting, paths[i]); return BackupOutcome::kFailed;
            case CopyEnd::kCancelled: return BackupOutcome::kCancelled;
        }
    }
    return BackupOutcome::kDone;
}

// The four restored files take their database files' places, only when no one holds one open.
BackupOutcome ReplaceDatabaseFiles(const std::array<std::string, 4>& paths, RestoreTemporaries& temporaries) {
    std::array<fs::File, 4> held;
    for (size_t i = 0; i < paths.size(); ++i) {
        const fs::Error e =
            held[i].Open(paths[i], fs::Access::kReadWrite, fs::Share::kNone, fs::Disposition::kOpenExisting);
        if (fs::Succeeded(e) || e == fs::Error::kFileNotFound) continue;
        BackupFailure(kIdsErrorCreatingFile, paths[i]);
        return BackupOutcome::kFailed;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!fs::Succeeded(fs::MoveFile(temporaries.paths[i], paths[i], true))) {
            BackupFailure(kIdsErrorCreatingFile, paths[i]);
            return BackupOutcome::kFailed;
        }
        temporaries.paths[i].clear();
    }
    return BackupOutcome::kDone;
}

}  // namespace

BackupOutcome BackupDatabase(std::string_view database_dir, std::string_view backup_file, BackupProgress& progress) {
    if (fs::FileExists(backup_file) &&
        BackupMessage(kIdsOverwriteBackup, backup_file, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
        return BackupOutcome::kDeclined;
    }
    const std::array<std::string, 4> paths = DatabaseFilePaths(database_dir);
    uint64_t total = 0;
    for (const std::string& path : paths) total += BackupSourceSize(path).value_or(0);
    fs::File out;
    if (!fs::Succeeded(out.Open(backup_file, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways))) {
        BackupFailure(kIdsCannotCreateBackup, backup_file);
        return BackupOutcome::kFailed;
    }
    progress.Begin();
    CopyRun run(progress, total);
    const BackupOutcome outcome = CopyIntoBackup(paths, backup_file, out, run);
    out.Close();
    if (outcome != BackupOutcome::kDone) fs::DeleteFile(backup_file);
    progress.End();
    return outcome;
}

BackupOutcome RestoreDatabase(std::string_view database_dir, std::string_view backup_file, BackupProgress& progress) {
    fs::File in;
    uint64_t total = 0;
    if (!fs::Succeeded(in.Open(backup_file, fs::Access::kRead, fs::Share::kRead, fs::Disposition::kOpenExisting)) ||
        !fs::Succeeded(in.Size(&total))) {
        BackupFailure(kIdsCannotOpenBackup, backup_file);
        return BackupOutcome::kFailed;
    }
    const std::array<std::string, 4> paths = DatabaseFilePaths(database_dir);
    progress.Begin();
    BackupOutcome outcome;
    {
        RestoreTemporaries temporaries;
        CopyRun run(progress, total);
        outcome = ReadRecords(paths, backup_file, in, total, run, temporaries);
        if (outcome == BackupOutcome::kDone) outcome = ReplaceDatabaseFiles(paths, temporaries);
    }
    in.Close();
    progress.End();
    return outcome;
}

BackupLocations ReadBackupLocations(const platform::profile::Profile& profile, std::string_view program_directory) {
    BackupLocations locations;
    locations.database_dir = profile.GetString(kBackupOptionsSection, "DatabaseDir");
    if (locations.database_dir.empty()) locations.database_dir = program_directory;
    locations.backup_file = profile.GetString(kBackupOptionsSection, "BackupFile");
    if (locations.backup_file.empty()) {
        locations.backup_file = locations.database_dir + "/" + kDefaultBackupFileName;
    }
    return locations;
}

platform::profile::Error WriteBackupLocations(platform::profile::Profile& profile, BackupLocations* locations) {
    std::string& dir = locations->database_dir;
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return profile.Edit([&](platform::profile::ProfileEdit& edit) {
        platform::profile::Error e = edit.WriteString(kBackupOptionsSection, "BackupFile", locations->backup_file);
        if (fs::Succeeded(e)) e = edit.WriteString(kBackupOptionsSection, "DatabaseDir", dir);
        return e;
    });
}

std::string ProgressPercentText(int position, int lower, int upper) {
    const int span = upper - lower;
    const int percent = span != 0 ? (position - lower) * 100 / span : 0;
    return std::to_string(percent == 100 ? 100 : percent % 100) + "%";
}

}  // namespace admin
