#include "platform/fs/error.h"

#include <cerrno>

namespace platform::fs {

Error ErrorFromErrno(int err) {
    switch (err) {
        case 0: return Error::kSuccess;
        case ENOENT: return Error::kFileNotFound;
        case ENOTDIR: return Error::kPathNotFound;
        case EMFILE:
        case ENFILE: return Error::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR: return Error::kAccessDenied;
        case EBADF: return Error::kInvalidHandle;
        case ENOMEM: return Error::kNotEnoughMemory;
        case EROFS: return Error::kWriteProtect;
        case EAGAIN: return Error::kLockViolation;
        case EEXIST: return Error::kFileExists;
        case EINVAL: return Error::kInvalidParameter;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Error::kDiskFull;
        case ENOTEMPTY: return Error::kDirNotEmpty;
        case ENAMETOOLONG: return Error::kFilenameTooLong;
        default: return static_cast<Error>(kErrnoBit | static_cast<std::uint32_t>(err));
    }
}

}  // namespace platform::fs
