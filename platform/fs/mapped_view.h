#pragma once
// A view of part of an open file mapped into memory.

#include <cstddef>
#include <cstdint>

#include "platform/fs/error.h"

namespace platform::fs {

class File;

enum class MapMode {
    kReadOnly,     // the view may only be read
    kReadWrite,    // changes reach the file
    kCopyOnWrite,  // changes stay in this view's private copy
};

// The unit a view's offset must be a multiple of.
std::size_t AllocationGranularity();

class MappedView {
public:
    MappedView() = default;
    ~MappedView();
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    // Maps `length` bytes of `file` from `offset` (a multiple of AllocationGranularity()).
    // kReadWrite needs a file opened for writing. The view must lie inside the file (a length of
    // 0 is refused).
    Error Map(const File& file, std::uint64_t offset, std::size_t length, MapMode mode);
    void Unmap();

    bool IsMapped() const { return data_ != nullptr; }
    std::uint8_t* Data() const { return static_cast<std::uint8_t*>(data_); }
    std::size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform::fs
