#include "include/records/encrypt_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "include/password/builtin_values.h"
#include "include/records/key_scrambler.h"
#include "platform/log/module_log.h"

namespace records {
namespace {

using platform::fs::Access;
using platform::fs::Error;

constexpr char kSourceName[] = "ENCRYPT";
// Fixed per call site, so that a log line tells which operation failed.
constexpr int kOpenLine = 24;
constexpr int kWriteLine = 135;

// The work buffer holds one write, shifted by up to 3 bytes to its file word position, rounded
// up to whole words.
constexpr uint32_t kBufferSlack = 8;

bool Writes(Access access) {
    return (static_cast<unsigned>(access) & 2) != 0;
}

}  // namespace

EncryptFile::EncryptFile(uint32_t capacity) : capacity_(capacity) {}

EncryptFile::EncryptFile(uint32_t capacity, uint32_t key) : capacity_(capacity), fixed_key_(key) {}

EncryptFile::~EncryptFile() {
    Close();
}

bool EncryptFile::Open(std::string_view file_name, Access access) {
    Close();
    key_ = fixed_key_ ? *fixed_key_ : password::ReadBuiltinValues().record_file_key;
    access_ = access;
    // A writer lets others read; a reader lets others read and write, so the engine's readers
    // never lock the administration program out.
    const platform::fs::Share share =
        Writes(access) ? platform::fs::Share::kRead : platform::fs::Share::kReadWrite;
    Error error = file_.Open(file_name, access, share, platform::fs::Disposition::kOpenAlways);
    uint64_t size = 0;
    if (platform::fs::Succeeded(error)) {
        error = file_.Size(&size);
        if (!platform::fs::Succeeded(error)) file_.Close();
    }
    last_error_ = error;
    if (!platform::fs::Succeeded(error)) {
        platform::log::ModuleLogLine(std::string(file_name));
        platform::log::ModuleLogSystemError(kSourceName, kOpenLine, platform::fs::ErrorCode(error));
        return false;
    }
    logical_size_ = size;
    buffer_.reset(new (std::nothrow) uint8_t[capacity_ + kBufferSlack]);
    if (buffer_ == nullptr) last_error_ = Error::kNotEnoughMemory;
    return buffer_ != nullptr;
}

void EncryptFile::Close() {
    buffer_.reset();
    if (!file_.IsOpen()) return;
    // Only a writer can set the end; a reader's logical size is its own view of the file.
    if (Writes(access_)) file_.Truncate(logical_size_);
    file_.Close();
}

uint32_t EncryptFile::Read(uint64_t offset, void* buffer, uint32_t size) {
    if (!file_.IsOpen() || offset >= logical_size_) return 0;
    size = static_cast<uint32_t>(std::min<uint64_t>(size, logical_size_ - offset));
    size_t done = 0;
    if (!platform::fs::Succeeded(file_.ReadAt(offset, buffer, size, &done))) return 0;
    const std::span<uint8_t> bytes(static_cast<uint8_t*>(buffer), done);
    XorWithKey(key_, offset, bytes);
    if (WholeWordsAllZero(offset, bytes)) return 0;
    return static_cast<uint32_t>(done);
}

bool EncryptFile::Write(uint64_t offset, const void* data, uint32_t size) {
    last_error_ = Error::kSuccess;
    if (!Writes(access_) || !file_.IsOpen() || buffer_ == nullptr || capacity_ == 0) {
        last_error_ = Error::kAccessDenied;
        return false;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint32_t written = 0;
    bool ok = true;
    // A write longer than the capacity goes out in pieces rather than past the work buffer;
    // the scrambling depends only on file offsets, so the bytes on disk are the same.
    while (written < size && ok) {
        const uint32_t piece = std::min(size - written, capacity_);
        const uint64_t at = offset + written;
        uint8_t* start = buffer_.get() + at % 4;
        std::memcpy(start, in + written, piece);
        XorWithKey(key_, at, std::span(start, piece));
        size_t done = 0;
        const Error error = file_.WriteAt(at, start, piece, &done);
        if (!platform::fs::Succeeded(error)) {
            last_error_ = error;
            platform::log::ModuleLogSystemError(kSourceName, kWriteLine,
                                                platform::fs::ErrorCode(error));
        }
        ok = platform::fs::Succeeded(error) && done == piece;
        written += static_cast<uint32_t>(done);
    }
    logical_size_ = std::max(logical_size_, offset + written);
    return ok && written == size;
}

bool EncryptFile::Truncate(uint64_t offset) {
    last_error_ = file_.IsOpen() ? file_.Truncate(offset) : Error::kInvalidHandle;
    if (!platform::fs::Succeeded(last_error_)) return false;
    logical_size_ = offset;
    return true;
}

}  // namespace records
