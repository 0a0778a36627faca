#pragma once
// A record file whose bytes are stored scrambled with the installation's record-file key (see
// key_scrambler.h for the byte rule). It carries the legacy identity and access-log files and the
// site rating files; every program that reads or writes them goes through this class, so a file
// written by one is read by all. Reads and writes may start at any offset and have any length.
//
// The logical size, not the length on disk, decides how far reads go; Close makes the file
// exactly that long. Failures are logged through the module log hook under the source name
// "ENCRYPT".

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/fs/file.h"

namespace records {

class EncryptFile {
  public:
    // `capacity`: the most bytes one write scrambles at a time (256 for the engine and the legacy
    // identity files, 283 for the legacy access log); longer writes go out in pieces of that
    // size. The key is read from the settings at each Open.
    explicit EncryptFile(uint32_t capacity);
    // With a fixed key instead of the setting.
    EncryptFile(uint32_t capacity, uint32_t key);
    ~EncryptFile();
    EncryptFile(const EncryptFile&) = delete;
    EncryptFile& operator=(const EncryptFile&) = delete;

    // Opens the file for reading, or reading and writing, creating it empty when it is missing.
    // Others may always read it, and may write it too while this object only reads. An open
    // object is closed first.
    bool Open(std::string_view file_name, platform::fs::Access access);
    // Cuts the file at the logical size (when opened for writing) and closes it. Does nothing
    // more on a closed object.
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }

    // Reads and unscrambles at most `size` bytes at `offset`, no further than the logical size.
    // The result is the byte count, or 0 when the range holds at least one whole aligned word and
    // every whole word reads back as zero: a record written as zero bytes counts as no record.
    uint32_t Read(uint64_t offset, void* buffer, uint32_t size);
    // Scrambles and writes `size` bytes at `offset`, raising the logical size to the end of what
    // was written; false unless opened for writing and every byte was written.
    bool Write(uint64_t offset, const void* data, uint32_t size);
    // Sets the end of the file at `offset`; the logical size follows, so that a file rewritten
    // from the start ends after its last record.
    bool Truncate(uint64_t offset);

    uint64_t LogicalSize() const { return logical_size_; }
    // Why the last Open, Write or Truncate failed, for a message that names the cause; kSuccess
    // after one that succeeded.
    platform::fs::Error LastError() const { return last_error_; }
    // For readers that know a file's extent from a record count kept inside it.
    void SetLogicalSize(uint64_t size) { logical_size_ = size; }

  private:
    std::unique_ptr<uint8_t[]> buffer_;  // capacity + 8 bytes while open
    uint64_t logical_size_ = 0;
    platform::fs::Access access_ = platform::fs::Access::kRead;
    const uint32_t capacity_;
    const std::optional<uint32_t> fixed_key_;
    uint32_t key_ = 0;
    platform::fs::Error last_error_ = platform::fs::Error::kSuccess;
    platform::fs::File file_;
};

}  // namespace records
