#pragma once
// Error codes of the platform layers, numbered as the system they stand in for numbers them, so
// that codes written to logs, returned to callers and compared by the Parts keep their values.

#include <cstdint>
#include <string>

namespace platform::fs {

enum class Error : std::uint32_t {
    kSuccess = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kWriteProtect = 19,
    kWriteFault = 29,
    kReadFault = 30,
    kGenFailure = 31,
    kSharingViolation = 32,
    kLockViolation = 33,
    kHandleEof = 38,
    kFileExists = 80,
    kInvalidParameter = 87,
    kDiskFull = 112,
    kNegativeSeek = 131,
    kDirNotEmpty = 145,
    kAlreadyExists = 183,
    kFilenameTooLong = 206,
    kMoreData = 234,
    kNoMoreItems = 259,
    kBadDatabase = 1009,   // a registry file that cannot be parsed
    kKeyDeleted = 1018,
    kUnsupportedType = 1630,
};

// Codes with no counterpart are kept as errno with this bit set (the bit the other system leaves
// to applications), so no error turns into success or into another known error.
inline constexpr std::uint32_t kErrnoBit = 0x20000000u;

// Maps an errno value to its error code.
Error ErrorFromErrno(int err);

// The code as a plain number, for logs ("%s line %d error %d").
inline constexpr int ErrorCode(Error e) { return static_cast<int>(e); }

// A short English text for a code the layers return: the Error values above, the service
// control numbers 1052-1073 of the scm layer, and the C library's text of the errno a code
// carrying kErrnoBit holds. An unknown number gives an empty text.
std::string ErrorText(std::uint32_t code);
inline std::string ErrorText(Error e) { return ErrorText(static_cast<std::uint32_t>(e)); }

inline constexpr bool Succeeded(Error e) { return e == Error::kSuccess; }

}  // namespace platform::fs
