#include "platform/fs/error.h"

#include <cerrno>
#include <cstring>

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

std::string ErrorText(std::uint32_t code) {
    if ((code & kErrnoBit) != 0) {
        const int err = static_cast<int>(code & ~kErrnoBit);
        char buffer[256] = {};
        // The GNU form returns a pointer that may or may not be the buffer.
        const char* text = strerror_r(err, buffer, sizeof buffer);
        return text != nullptr ? text : "";
    }
    switch (code) {
        case 0: return "The operation completed successfully.";
        case 2: return "The system cannot find the file specified.";
        case 3: return "The system cannot find the path specified.";
        case 4: return "The system cannot open the file.";
        case 5: return "Access is denied.";
        case 6: return "The handle is invalid.";
        case 8: return "Not enough storage is available to process this command.";
        case 19: return "The media is write protected.";
        case 29: return "The system cannot write to the specified device.";
        case 30: return "The system cannot read from the specified device.";
        case 31: return "A device attached to the system is not functioning.";
        case 32: return "The process cannot access the file because it is being used by another process.";
        case 33: return "The process cannot access the file because another process has locked a portion of the file.";
        case 38: return "Reached the end of the file.";
        case 80: return "The file exists.";
        case 87: return "The parameter is incorrect.";
        case 109: return "The pipe has been ended.";
        case 112: return "There is not enough space on the disk.";
        case 131: return "An attempt was made to move the file pointer before the beginning of the file.";
        case 145: return "The directory is not empty.";
        case 183: return "Cannot create a file when that file already exists.";
        case 206: return "The filename or extension is too long.";
        case 234: return "More data is available.";
        case 259: return "No more data is available.";
        case 1009: return "The configuration registry database is corrupt.";
        case 1018: return "Illegal operation attempted on a registry key that has been marked for deletion.";
        case 1052: return "The requested control is not valid for this service.";
        case 1053: return "The service did not respond to the start or control request in a timely fashion.";
        case 1056: return "An instance of the service is already running.";
        case 1060: return "The specified service does not exist as an installed service.";
        case 1061: return "The service cannot accept control messages at this time.";
        case 1062: return "The service has not been started.";
        case 1063: return "The service process could not connect to the service controller.";
        case 1066: return "The service has returned a service-specific error code.";
        case 1067: return "The process terminated unexpectedly.";
        case 1073: return "The specified service already exists.";
        case 1630: return "Data of this type is not supported.";
        default: return "";
    }
}

}  // namespace platform::fs
