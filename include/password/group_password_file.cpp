#include "include/password/group_password_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/fs/file.h"
#include "platform/log/module_log.h"

namespace password {
namespace {

using platform::fs::Error;
using platform::fs::File;

constexpr char kSourceName[] = "password";
constexpr char kUnexpectedEof[] = "Unexpected EOF\n";
constexpr size_t kRecordSize = 12;

struct GroupRecord {
    uint32_t group = 0;
    uint32_t low = 0;
    uint32_t high = 0;
};

uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::array<uint8_t, kRecordSize> Encode(const GroupRecord& r) {
    std::array<uint8_t, kRecordSize> bytes{};
    StoreLe32(&bytes[0], r.group);
    StoreLe32(&bytes[4], r.low);
    StoreLe32(&bytes[8], r.high);
    return bytes;
}

uint32_t LogFailure(int line, Error error) {
    platform::log::ModuleLogSystemError(kSourceName, line, platform::fs::ErrorCode(error));
    return static_cast<uint32_t>(error);
}

// Walks the records from the start. `visit` sees each whole record with its offset and returns
// a result to stop the walk with, or nothing to go on. The walk ends with `at_end` (given the
// offset after the last whole record) at the end of the file; a trailing partial record logs
// the damage first and ends it with 4, unless `partial_is_end` lets `at_end` handle it.
template <typename Visit, typename AtEnd>
uint32_t WalkRecords(File& file, bool partial_is_end, Visit visit, AtEnd at_end) {
    uint64_t offset = 0;
    for (;;) {
        std::array<uint8_t, kRecordSize> bytes;
        size_t done = 0;
        const Error error = file.ReadAt(offset, bytes.data(), bytes.size(), &done);
        if (!platform::fs::Succeeded(error)) return LogFailure(__LINE__, error);
        if (done == 0) return at_end(offset);
        if (done < kRecordSize) {
            platform::log::ModuleLogLine(kUnexpectedEof);
            return partial_is_end ? at_end(offset) : kPasswordFileError;
        }
        const GroupRecord record{LoadLe32(&bytes[0]), LoadLe32(&bytes[4]), LoadLe32(&bytes[8])};
        if (const std::optional<uint32_t> result = visit(record, offset)) return *result;
        offset += kRecordSize;
    }
}

// A record written short (a full disk, a file size limit) is a failure, never a stored password.
// A record that was to grow the file is cut off again, so that the file keeps whole records; a
// record written over in place keeps what the failed write left, which names no digest anybody
// gave and so admits nobody.
uint32_t WriteRecord(File& file, uint64_t offset, const GroupRecord& record) {
    const std::array<uint8_t, kRecordSize> bytes = Encode(record);
    uint64_t size_before = 0;
    const bool sized = platform::fs::Succeeded(file.Size(&size_before));
    size_t done = 0;
    Error error = file.WriteAt(offset, bytes.data(), bytes.size(), &done);
    if (platform::fs::Succeeded(error) && done != bytes.size()) error = Error::kWriteFault;
    if (platform::fs::Succeeded(error)) return kPasswordOk;
    if (sized && offset + bytes.size() > size_before) file.Truncate(std::max(size_before, offset));
    return LogFailure(__LINE__, error);
}

bool OpenFile(File& file, platform::fs::Access access, platform::fs::Share share) {
    return platform::fs::Succeeded(
        file.Open(kGroupPasswordFileName, access, share, platform::fs::Disposition::kOpenAlways));
}

}  // namespace

uint32_t LookupGroupPassword(uint32_t low, uint32_t high, uint32_t* group) {
    File file;
    if (!OpenFile(file, platform::fs::Access::kRead, platform::fs::Share::kRead)) {
        return kPasswordFileError;
    }
    return WalkRecords(
        file, false,
        [&](const GroupRecord& r, uint64_t) -> std::optional<uint32_t> {
            if (r.group == kFreeRecordGroup || r.low != low || r.high != high) return std::nullopt;
            if (group != nullptr) *group = r.group;
            return kPasswordOk;
        },
        [](uint64_t) { return kPasswordInvalid; });
}

uint32_t SetGroupPassword(uint32_t group, uint32_t low, uint32_t high) {
    uint32_t holder = 0;
    if (LookupGroupPassword(low, high, &holder) == kPasswordOk) {
        return holder == group ? kPasswordOk : kPasswordInUse;
    }

    File file;
    if (!OpenFile(file, platform::fs::Access::kReadWrite, platform::fs::Share::kNone)) {
        return kPasswordFileError;
    }
    const GroupRecord wanted{group, low, high};
    std::optional<uint64_t> first_free;
    // A partial trailing record ends the walk like the end of the file, so the new record
    // overwrites it when no free record came first.
    return WalkRecords(
        file, true,
        [&](const GroupRecord& r, uint64_t offset) -> std::optional<uint32_t> {
            if (r.group == group) return WriteRecord(file, offset, wanted);
            if (r.group == kFreeRecordGroup && !first_free) first_free = offset;
            return std::nullopt;
        },
        [&](uint64_t end) { return WriteRecord(file, first_free.value_or(end), wanted); });
}

uint32_t DeleteGroupPassword(uint32_t group) {
    File file;
    if (!OpenFile(file, platform::fs::Access::kReadWrite, platform::fs::Share::kRead)) {
        return kPasswordFileError;
    }
    return WalkRecords(
        file, false,
        [&](const GroupRecord& r, uint64_t offset) -> std::optional<uint32_t> {
            if (r.group != group) return std::nullopt;
            // The digest halves stay; only the group field marks the record free.
            return WriteRecord(file, offset, GroupRecord{kFreeRecordGroup, r.low, r.high});
        },
        [](uint64_t) { return kPasswordOk; });
}

}  // namespace password
