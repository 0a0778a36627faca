#include "dblib/vtl_database.h"

#include <cstdio>
#include <cstring>

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "include/password/password_digest.h"
#include "include/records/stats_header.h"
#include "platform/fs/file_system.h"

namespace dblib {
namespace {

namespace fs = platform::fs;

// The source name and call-site numbers this module logs system errors under.
constexpr char kModule[] = "dbver";
constexpr int kLineFinishMove = 63;
constexpr int kLineOpenInput = 91;
constexpr int kLineTempName = 123;
constexpr int kLineTempOpen = 140;
constexpr int kLineWrite = 209;
constexpr int kLineCopy = 317;

constexpr char kMagicPrefix[] = "VTLRDBMF ver-";
constexpr size_t kMagicPrefixSize = sizeof(kMagicPrefix) - 1;  // 13: where the sub-version starts
constexpr size_t kHeaderTextSize = 16;
constexpr size_t kTimeOffset = 16;

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A failed read or write that the file layer reported as a success moved fewer bytes.
uint32_t FailureCode(fs::Error error, fs::Error short_transfer) {
    return static_cast<uint32_t>(fs::Succeeded(error) ? short_transfer : error);
}

// Writes the sub-version as two decimal digits and a NUL at text position 13 of a header.
void SetHeaderSubVersion(MainRecord* header, uint32_t sub_version) {
    char digits[3] = {};
    std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(sub_version % 100));
    std::memcpy(header->data() + kMagicPrefixSize, digits, 2);
    (*header)[kMagicPrefixSize + 2] = 0;
}

}  // namespace

uint32_t MainRecordTime(const MainRecord& record) { return GetU32(record.data() + kTimeOffset); }

VTLDatabase::VTLDatabase(uint32_t version, bool read_only)
    : own_sub_version_(SubVersion(version)), read_only_(read_only) {}

VTLDatabase::~VTLDatabase() { Finish(); }

bool VTLDatabase::FailOpen() {
    read_only_ = true;
    return false;
}

bool VTLDatabase::Open(std::string_view directory, std::string_view base_name) {
    directory_.assign(directory);
    // Backslashes are separators to the file layer too.
    if (directory_.empty() || (directory_.back() != '/' && directory_.back() != '\\')) {
        directory_ += '/';
    }
    base_name_.assign(base_name);
    main_file_name_ = base_name_ + ".VR";

    const fs::Error opened =
        input_.Open(directory_ + main_file_name_, fs::Access::kRead, fs::Share::kRead,
                    read_only_ ? fs::Disposition::kOpenExisting : fs::Disposition::kOpenAlways);
    if (!fs::Succeeded(opened) && !(read_only_ && opened == fs::Error::kFileNotFound)) {
        LogSystemError(kModule, kLineOpenInput, static_cast<uint32_t>(opened));
        return FailOpen();
    }

    file_sub_version_ = own_sub_version_;
    if (input_.IsOpen()) {
        uint8_t text[kHeaderTextSize] = {};
        size_t done = 0;
        const fs::Error read = input_.ReadAt(0, text, sizeof text, &done);
        if (fs::Succeeded(read) && done > 0) {
            if (std::memcmp(text, kMagicPrefix, kMagicPrefixSize) != 0) {
                WriteLog("Bad database file");
                return FailOpen();
            }
            uint32_t sub_version = 0;
            for (size_t i = kMagicPrefixSize; i < done && text[i] >= '0' && text[i] <= '9'; ++i) {
                sub_version = sub_version * 10 + (text[i] - '0');
            }
            file_sub_version_ = sub_version;
        }
        input_.Seek(0, fs::Origin::kBegin);
    }

    if (!read_only_) {
        const fs::Error named = fs::CreateTempFile(directory_, base_name_, &temp_file_name_);
        if (!fs::Succeeded(named)) {
            LogSystemError(kModule, kLineTempName, static_cast<uint32_t>(named));
            temp_file_name_.clear();
            return FailOpen();
        }
        const fs::Error temp_opened = output_.Open(temp_file_name_, fs::Access::kReadWrite,
                                                   fs::Share::kRead,
                                                   fs::Disposition::kOpenExisting);
        if (!fs::Succeeded(temp_opened)) {
            LogSystemError(kModule, kLineTempOpen, static_cast<uint32_t>(temp_opened));
            fs::DeleteFile(temp_file_name_);
            return FailOpen();
        }
    }
    return true;
}

bool VTLDatabase::ReadMainRecord(MainRecord* record) {
    const size_t size = MainRecordSize(file_sub_version_);
    if (size < record->size()) record->fill(0);
    if (!input_.IsOpen()) return false;
    size_t done = 0;
    const fs::Error read = input_.Read(record->data(), size, &done);
    return fs::Succeeded(read) && done == size;
}

bool VTLDatabase::WriteMainRecord(const MainRecord& record) {
    const size_t size = MainRecordSize(own_sub_version_);
    size_t done = 0;
    const fs::Error written = output_.Write(record.data(), size, &done);
    if (fs::Succeeded(written) && done == size) return true;
    LogSystemError(kModule, kLineWrite, FailureCode(written, fs::Error::kDiskFull));
    WriteLog("Error writing to " + main_file_name_);
    return false;
}

bool VTLDatabase::ClearMainFile() {
    if (!output_.IsOpen() || read_only_) return false;
    if (!input_.IsOpen()) return true;

    MainRecord header{};
    uint32_t header_sub_version = file_sub_version_;
    input_.Seek(0, fs::Origin::kBegin);
    if (!ReadMainRecord(&header)) {
        // An empty (or cut) main file has no header to keep: the new file starts as the engine
        // starts a new one, with the empty password's digest.
        const records::StatsHeaderBytes fresh = records::EncodeStatsHeader(
            password::DigestBytes(password::PasswordDigest(nullptr)));
        std::memcpy(header.data(), fresh.data(), header.size());
        header_sub_version = kCurrentSubVersion;
    }
    if (header_sub_version != own_sub_version_) SetHeaderSubVersion(&header, own_sub_version_);

    output_.Seek(0, fs::Origin::kBegin);
    if (!WriteMainRecord(header)) return false;
    output_.Truncate(output_.Position());
    input_.Seek(0, fs::Origin::kEnd);
    return true;
}

bool VTLDatabase::MergeMainRecord(const MainRecord& record) {
    MainRecord merged = record;
    PutU32(merged.data() + 0, RewriteMergedEndpoint(GetU32(merged.data() + 0)));
    PutU32(merged.data() + 4, RewriteMergedEndpoint(GetU32(merged.data() + 4)));

    if (!record_pending_ && !input_ended_) {
        input_ended_ = !ReadMainRecord(&current_);
        record_pending_ = true;
    }
    while (!input_ended_ && MainRecordTime(current_) < MainRecordTime(merged)) {
        if (!WriteMainRecord(current_)) return false;
        input_ended_ = !ReadMainRecord(&current_);
    }
    return WriteMainRecord(merged);
}

std::string VTLDatabase::GetMainFileName() { return main_file_name_; }

uint32_t VTLDatabase::GetMainRecordCount() {
    if (!input_.IsOpen()) return 0;
    uint64_t size = 0;
    if (!fs::Succeeded(input_.Size(&size))) return 0;
    return static_cast<uint32_t>(size / MainRecordSize(file_sub_version_));
}

bool VTLDatabase::CopyTo(std::string_view directory, std::string_view base_name) {
    const std::string target = std::string(directory) + std::string(base_name) + ".VR";
    const fs::Error copied = fs::CopyFile(directory_ + main_file_name_, target, true);
    if (fs::Succeeded(copied)) return true;
    LogSystemError(kModule, kLineCopy, static_cast<uint32_t>(copied));
    WriteLog("Copying file to " + target);
    return false;
}

void VTLDatabase::Finish() {
    bool complete = true;
    if (input_.IsOpen() && !read_only_ && !discard_changes_) {
        while (!input_ended_) {
            if (record_pending_ && !WriteMainRecord(current_)) {
                complete = false;
                break;
            }
            record_pending_ = ReadMainRecord(&current_);
            input_ended_ = !record_pending_;
        }
    }
    input_.Close();

    if (!output_.IsOpen()) return;
    output_.Close();
    if (discard_changes_ || !complete) {
        // A new main file that is unwanted or lacks records never replaces the old one.
        fs::DeleteFile(temp_file_name_);
        return;
    }
    // One rename: when it fails the old main file is still whole and the new data stay in the
    // temporary file.
    const fs::Error moved = fs::MoveFile(temp_file_name_, directory_ + main_file_name_, true);
    if (!fs::Succeeded(moved)) {
        LogSystemError(kModule, kLineFinishMove, static_cast<uint32_t>(moved));
        WriteLog("Failed to write new database, results stored in " + temp_file_name_);
    }
}

}  // namespace dblib
