#include "dblib/id_record_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dblib {
namespace {

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The count field and the smallest header that can hold it.
constexpr uint32_t kCountSize = 4;

}  // namespace

bool IDRecordFile::Open(std::string_view file_name, platform::fs::Access access,
                        uint32_t record_size) {
    opened_ = 0;
    highest_id_ = 0;
    record_size_ = record_size;
    if (record_size_ < kCountSize || record_size_ > kCapacity) return false;
    if (!EncryptFile::Open(file_name, access)) return false;
    std::vector<uint8_t> header(record_size_);
    if (ReadHeader(header)) {
        const uint32_t count = GetU32(header.data() + record_size_ - kCountSize);
        if (count != 0) {
            // The count cuts off bytes beyond the counted records; a count larger than the file
            // never makes closing the file stretch it (a damaged count could ask for terabytes).
            SetLogicalSize(std::min(LogicalSize(), uint64_t{count} * record_size_));
            highest_id_ = count - 1;
        }
    }
    opened_ = 1;
    return true;
}

bool IDRecordFile::ReadHeader(std::span<uint8_t> header) {
    return Read(0, header.data(), record_size_) == record_size_;
}

bool IDRecordFile::ReadRecord(uint32_t n, std::span<uint8_t> out) {
    if (record_size_ == 0 || out.size() < record_size_) return false;
    return Read(uint64_t{n} * record_size_, out.data(), record_size_) == record_size_;
}

bool IDRecordFile::WriteRecord(uint32_t n, std::span<const uint8_t> record) {
    if (record_size_ == 0 || record.size() < record_size_) return false;
    if (n != 0 && n > highest_id_) {
        std::vector<uint8_t> header(record_size_);
        if (ReadHeader(header)) {
            PutU32(header.data() + record_size_ - kCountSize, n + 1);
            highest_id_ = n;
            Write(0, header.data(), record_size_);
        }
    }
    return Write(uint64_t{n} * record_size_, record.data(), record_size_);
}

bool IDRecordFile::WriteHeader(std::string_view tag) {
    std::vector<uint8_t> header(record_size_, 0);
    std::memcpy(header.data(), tag.data(),
                std::min<size_t>(tag.size(), record_size_ - kCountSize - 1));
    return Write(0, header.data(), record_size_);
}

bool IDRecordFile::Clear() {
    std::vector<uint8_t> header(record_size_);
    if (record_size_ == 0 || !ReadHeader(header)) return false;
    PutU32(header.data() + record_size_ - kCountSize, 1);
    const bool written = Write(0, header.data(), record_size_);
    highest_id_ = 0;
    // The file ends after the header on disk too, not only in what is counted.
    return Truncate(record_size_) && written;
}

}  // namespace dblib
