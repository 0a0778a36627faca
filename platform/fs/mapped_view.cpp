#include "platform/fs/mapped_view.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fs/file.h"

namespace platform::fs {

std::size_t AllocationGranularity() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

MappedView::~MappedView() { Unmap(); }

MappedView::MappedView(MappedView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    if (this != &other) {
        Unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Error MappedView::Map(const File& file, std::uint64_t offset, std::size_t length, MapMode mode) {
    Unmap();
    if (!file.IsOpen()) return Error::kInvalidHandle;
    if (length == 0 || offset % AllocationGranularity() != 0) return Error::kInvalidParameter;
    if (mode == MapMode::kReadWrite && file.GetAccess() == Access::kRead) return Error::kAccessDenied;

    // Pages past the end of the file would fault when touched, so a view must lie inside it.
    std::uint64_t file_size = 0;
    if (Error e = file.Size(&file_size); e != Error::kSuccess) return e;
    if (offset > file_size || length > file_size - offset) return Error::kInvalidParameter;

    const int prot = mode == MapMode::kReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    const int flags = mode == MapMode::kReadWrite ? MAP_SHARED : MAP_PRIVATE;
    void* p = ::mmap(nullptr, length, prot, flags, file.NativeHandle(), static_cast<off_t>(offset));
    if (p == MAP_FAILED) return ErrorFromErrno(errno);
    data_ = p;
    size_ = length;
    return Error::kSuccess;
}

void MappedView::Unmap() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
}

}  // namespace platform::fs
