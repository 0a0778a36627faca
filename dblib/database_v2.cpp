#include "dblib/database_v2.h"

#include <cerrno>
#include <cstring>

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/merge_id_entry.h"
#include "platform/fs/file_system.h"

namespace dblib {
namespace {

namespace fs = platform::fs;

// The source name and call-site numbers this module logs system errors under.
constexpr char kModule[] = "dbver2";
constexpr int kLineFinishCopy = 47;
constexpr int kLineOpenIDFile = 65;
constexpr int kLineTempName = 90;
constexpr int kLineTempOpen = 105;
constexpr int kLineOpenInputLog = 115;
constexpr int kLineReadEntry = 141;
constexpr int kLineCompleteEntry = 202;
constexpr int kLineMergeEntry = 217;
constexpr int kLineAddEntry = 239;
constexpr int kLineWriteLog = 314;
constexpr int kLineTakeOver = 341;
constexpr int kLineMergeLog = 385;

struct TableFile {
    const char* extension;
    const char* tag;
    uint32_t record_size;
};

constexpr TableFile kTables[3] = {
    {".VRS", kRemoteFileTag, kRemoteIDEntrySize},
    {".VRC", kMachineFileTag, kMachineIDEntrySize},
    {".VRU", kUserFileTag, kUserIDEntrySize},
};

// The log format that goes with a main file of `sub_version`.
uint32_t LogFormat(uint32_t sub_version) { return sub_version >= kCurrentSubVersion ? 2 : 1; }

// The system error behind a failed file operation; the file layer leaves it in errno.
uint32_t LastFileError(fs::Error fallback) {
    const int err = errno;
    return static_cast<uint32_t>(err != 0 ? fs::ErrorFromErrno(err) : fallback);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets of the EndpointIDs in an in-memory log record.
constexpr size_t kLogSource = 16;
constexpr size_t kLogDestination = 20;

LegacyFileNames& LegacyNames() {
    static LegacyFileNames names;
    return names;
}

}  // namespace

VTLDatabaseV2::VTLDatabaseV2(uint32_t version, bool read_only) : VTLDatabase(version, read_only) {}

VTLDatabaseV2::~VTLDatabaseV2() {
    if (IsReadOnly() || !output_log_.IsOpen()) {
        input_log_.Close();
        output_log_.Close();
        return;
    }
    while (!input_ended_ && !DiscardChanges() && log_complete_) {
        if (record_pending_ && !TakeOverPending(false)) break;
        record_pending_ = input_log_.ReadRecord(&current_);
        input_ended_ = !record_pending_;
    }
    input_log_.Close();
    output_log_.Close();
    if (DiscardChanges()) {
        fs::DeleteFile(temp_log_name_);
        return;
    }
    const std::string target = Directory() + log_file_name_;
    fs::Error moved = fs::Error::kWriteFault;
    // One rename: the old log stays whole unless the new one is complete and takes its place.
    if (log_complete_) moved = fs::MoveFile(temp_log_name_, target, true);
    if (!fs::Succeeded(moved)) {
        LogSystemError(kModule, kLineFinishCopy, static_cast<uint32_t>(moved));
        WriteLog("Error copying to " + target);
        fs::DeleteFile(temp_log_name_);
    }
}

bool VTLDatabaseV2::Open(std::string_view directory, std::string_view base_name) {
    if (!VTLDatabase::Open(directory, base_name)) return false;
    const auto fail = [this] {
        // Nothing of this object may replace the old files.
        SetReadOnly();
        SetDiscardChanges(true);
        input_log_.Close();
        output_log_.Close();
        return false;
    };
    const fs::Access access = IsReadOnly() ? fs::Access::kRead : fs::Access::kReadWrite;
    for (int table = 0; table < 3; ++table) {
        id_file_names_[table] = BaseName() + kTables[table].extension;
        IDRecordFile& file = id_files_[table];
        errno = 0;
        if (!file.Open(Directory() + id_file_names_[table], access, kTables[table].record_size)) {
            LogSystemError(kModule, kLineOpenIDFile, LastFileError(fs::Error::kGenFailure));
            WriteLog("Error opening file " + Directory() + id_file_names_[table]);
            return fail();
        }
        std::array<uint8_t, kMaxIDEntrySize> header{};
        if (!IsReadOnly() && !file.ReadRecord(0, header)) file.WriteHeader(kTables[table].tag);
    }

    log_file_name_ = BaseName() + ".VRX";
    errno = 0;
    if (!input_log_.Open(Directory() + log_file_name_, LogFormat(FileSubVersion()),
                         IsReadOnly())) {
        LogSystemError(kModule, kLineOpenInputLog, LastFileError(fs::Error::kGenFailure));
        WriteLog("Error opening file " + Directory() + log_file_name_);
        return fail();
    }
    input_log_size_ = input_log_.LogicalSize();
    if (IsReadOnly()) return true;

    const fs::Error named = fs::CreateTempFile(Directory(), BaseName(), &temp_log_name_);
    if (!fs::Succeeded(named)) {
        LogSystemError(kModule, kLineTempName, static_cast<uint32_t>(named));
        temp_log_name_.clear();
        return fail();
    }
    errno = 0;
    if (!output_log_.Open(temp_log_name_, LogFormat(OwnSubVersion()), false)) {
        WriteLog(temp_log_name_);
        LogSystemError(kModule, kLineTempOpen, LastFileError(fs::Error::kGenFailure));
        fs::DeleteFile(temp_log_name_);
        return fail();
    }
    return true;
}

IDRecordFile* VTLDatabaseV2::File(int table) {
    if (table < 0 || table >= 3 || !id_files_[table].Opened()) return nullptr;
    return &id_files_[table];
}

bool VTLDatabaseV2::ClearIDTable(int table) {
    IDRecordFile* file = File(table);
    return file != nullptr && file->Clear();
}

bool VTLDatabaseV2::ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) {
    IDRecordFile* file = File(table);
    if (file == nullptr || id > file->HighestID()) return false;
    errno = 0;
    if (file->ReadRecord(id, buffer)) return true;
    LogSystemError(kModule, kLineReadEntry, LastFileError(fs::Error::kHandleEof));
    return false;
}

bool VTLDatabaseV2::WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) {
    IDRecordFile* file = File(table);
    return file != nullptr && file->WriteRecord(id, entry);
}

bool VTLDatabaseV2::MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) {
    IDRecordFile* file = File(table);
    if (file == nullptr) return false;
    MergeIDEntrySteps steps;
    steps.highest_id = file->HighestID();
    steps.read = [file](uint32_t id, std::span<uint8_t> out) { return file->ReadRecord(id, out); };
    steps.write = [file](uint32_t id, std::span<const uint8_t> in) {
        return file->WriteRecord(id, in);
    };
    steps.complete_machine = CompleteMachineEntry;
    errno = 0;
    const MergeIDOutcome outcome = MergeIDEntryByRule(table, other_id, entry, steps);
    if (outcome == MergeIDOutcome::kAddFailed) {
        LogSystemError(kModule, kLineMergeEntry, LastFileError(fs::Error::kWriteFault));
    } else if (outcome == MergeIDOutcome::kCompleteFailed) {
        LogSystemError(kModule, kLineCompleteEntry, LastFileError(fs::Error::kWriteFault));
    }
    return Succeeded(outcome);
}

uint32_t VTLDatabaseV2::AddIDEntry(int table, std::span<const uint8_t> entry) {
    IDRecordFile* file = File(table);
    if (file == nullptr) return 0;
    const uint32_t id = file->HighestID() + 1;
    errno = 0;
    if (file->WriteRecord(id, entry)) return id;
    LogSystemError(kModule, kLineAddEntry, LastFileError(fs::Error::kWriteFault));
    return 0;
}

std::string VTLDatabaseV2::GetIDTableName(int table) {
    return table >= 0 && table < 3 ? id_file_names_[table] : "ERROR";
}

uint32_t VTLDatabaseV2::GetIDTableCount(int table) {
    IDRecordFile* file = File(table);
    return file != nullptr ? file->HighestID() : 0;
}

bool VTLDatabaseV2::ClearAccessLog() {
    input_log_.SeekEnd();
    record_pending_ = false;
    input_ended_ = true;
    return output_log_.IsOpen() && output_log_.Clear();
}

bool VTLDatabaseV2::ReadAccessLog(records::AccessLogRecord* record) {
    LogRecordBuffer buffer;
    const uint64_t before = input_log_.ReadPosition();
    if (!input_log_.IsOpen() || !input_log_.ReadRecord(&buffer)) return false;
    LogRecordToAccessLog(buffer, record);
    if (LogRecordHasSubject(buffer)) SetHasSubject(true);
    // The bytes of the file, so that the position of a format-1 log ends at its size too.
    consumed_ += input_log_.ReadPosition() - before;
    return true;
}

bool VTLDatabaseV2::WriteAccessLog(const records::AccessLogRecord& record) {
    errno = 0;
    if (output_log_.IsOpen() && output_log_.WriteRecord(AccessLogToLogRecord(record, HasSubject()))) {
        return true;
    }
    LogSystemError(kModule, kLineWriteLog, LastFileError(fs::Error::kWriteFault));
    return false;
}

bool VTLDatabaseV2::TakeOverPending(bool merging) {
    if (LogRecordHasSubject(current_)) {
        if (merging) SetHasSubject(true);
        output_log_.SetWithSubject(true);
    } else {
        // An empty Subject after the URL's NUL.
        const size_t at = kLogTextOffset + LogRecordUrlLength(current_) + 1;
        if (at < current_.size()) current_[at] = 0;
    }
    errno = 0;
    if (output_log_.WriteRecord(current_)) return true;
    log_complete_ = false;
    LogSystemError(kModule, kLineTakeOver, LastFileError(fs::Error::kWriteFault));
    return false;
}

bool VTLDatabaseV2::MergeAccessLog(const records::AccessLogRecord& record) {
    if (!output_log_.IsOpen()) return false;
    while (!input_ended_) {
        if (record_pending_ && LogRecordTime(current_) >= record.time) break;
        if (record_pending_) {
            if (!TakeOverPending(true)) return false;
            record_pending_ = false;
        }
        record_pending_ = input_log_.ReadRecord(&current_);
        input_ended_ = !record_pending_;
    }
    LogRecordBuffer merged = AccessLogToLogRecord(record, HasSubject());
    PutU32(merged.data() + kLogSource, RewriteMergedEndpoint(record.source));
    PutU32(merged.data() + kLogDestination, RewriteMergedEndpoint(record.destination));
    errno = 0;
    if (output_log_.WriteRecord(merged)) return true;
    LogSystemError(kModule, kLineMergeLog, LastFileError(fs::Error::kWriteFault));
    return false;
}

std::string VTLDatabaseV2::GetAccessLogName() { return log_file_name_; }

uint32_t VTLDatabaseV2::GetProgressRange() {
    return static_cast<uint32_t>(input_log_size_ / ((input_log_size_ >> 32) + 1));
}

uint32_t VTLDatabaseV2::GetProgressPos() {
    return static_cast<uint32_t>(consumed_ / ((input_log_size_ >> 32) + 1));
}

bool VTLDatabaseV2::EnableSubject() {
    SetHasSubject(true);
    output_log_.SetWithSubject(true);
    return true;
}

bool VTLDatabaseV2::CopyTo(std::string_view directory, std::string_view base_name) {
    WriteLog("Error copying to " + std::string(directory) + std::string(base_name));
    return false;
}

void SetLegacyFileNames(std::string_view directory) {
    const std::string base = std::string(directory) + "\\" + "VTLDBASE";
    LegacyFileNames& names = LegacyNames();
    names.remote_sites = base + ".VRS";
    names.machines = base + ".VRC";
    names.users = base + ".VRU";
    names.ratings = base + ".RTU";
    names.access_log = base + ".VRX";
}

const LegacyFileNames& LegacyFiles() { return LegacyNames(); }

}  // namespace dblib
