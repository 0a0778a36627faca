#pragma once
// An open file with the other platform's access and share semantics: opened for reading and/or
// writing, with the accesses it lets other opens have (a conflicting open fails with
// kSharingViolation, in this process or another), positioned reads and writes with 64-bit
// offsets, a file position for sequential use, truncation and flush.
//
// Names are resolved by ResolvePath (backslashes, letter case). A File is not safe for concurrent
// use of its file position; ReadAt and WriteAt may be called from several threads at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/error.h"
#include "platform/fs/file_modes.h"

namespace platform::fs {

enum class Access : unsigned { kRead = 1, kWrite = 2, kReadWrite = 3 };

// The accesses other opens of the same file may have while this one is open.
enum class Share : unsigned { kNone = 0, kRead = 1, kWrite = 2, kReadWrite = 3 };

enum class Disposition {
    kCreateNew,         // fails with kFileExists when the file exists
    kCreateAlways,      // creates, or empties an existing file
    kOpenExisting,      // fails with kFileNotFound (kPathNotFound when a directory is missing)
    kOpenAlways,        // opens, or creates an empty file
    kTruncateExisting,  // opens an existing file and empties it
};

enum class Origin { kBegin, kCurrent, kEnd };

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens `path`; an open File is closed first. A file that Disposition would empty is only
    // emptied once the share check has passed. A file the open creates gets `create_mode` (less
    // the umask); one that exists keeps its own.
    Error Open(std::string_view path, Access access, Share share, Disposition disposition,
               unsigned create_mode = kOwnerOnlyFileMode);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to `size` bytes at `offset`; fewer only at the end of the file (0 at or past it).
    Error ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t* done) const;
    // Writes all `size` bytes at `offset`, extending the file as needed.
    Error WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::size_t* done);

    // Sequential forms at the file position, which they advance by the bytes moved.
    Error Read(void* buffer, std::size_t size, std::size_t* done);
    Error Write(const void* data, std::size_t size, std::size_t* done);
    Error Seek(std::int64_t distance, Origin origin, std::uint64_t* new_position = nullptr);
    std::uint64_t Position() const { return position_; }

    Error Size(std::uint64_t* size) const;
    // Sets the size of the file: cuts it, or extends it with zeros.
    Error Truncate(std::uint64_t size);
    // Writes the file's data through to the disk.
    Error Flush();

    // The resolved native path the file was opened by.
    const std::string& Path() const { return path_; }
    int NativeHandle() const { return fd_; }
    Access GetAccess() const { return access_; }

private:
    int fd_ = -1;
    Access access_ = Access::kRead;
    std::uint64_t position_ = 0;
    std::string path_;
};

}  // namespace platform::fs
