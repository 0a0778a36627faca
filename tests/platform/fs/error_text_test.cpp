#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/error.h"

namespace platform::fs {
namespace {

TEST(ErrorText, EveryCodeTheLayersReturnHasAText) {
    for (Error e : {Error::kFileNotFound, Error::kPathNotFound, Error::kTooManyOpenFiles,
                    Error::kAccessDenied, Error::kInvalidHandle, Error::kNotEnoughMemory,
                    Error::kWriteProtect, Error::kWriteFault, Error::kReadFault,
                    Error::kGenFailure, Error::kSharingViolation, Error::kLockViolation,
                    Error::kHandleEof, Error::kFileExists, Error::kInvalidParameter,
                    Error::kDiskFull, Error::kNegativeSeek, Error::kDirNotEmpty,
                    Error::kAlreadyExists, Error::kFilenameTooLong, Error::kMoreData,
                    Error::kNoMoreItems, Error::kBadDatabase, Error::kKeyDeleted,
                    Error::kUnsupportedType}) {
        EXPECT_FALSE(ErrorText(e).empty()) << ErrorCode(e);
    }
    for (uint32_t service : {1052u, 1053u, 1056u, 1060u, 1061u, 1062u, 1063u, 1066u, 1067u,
                             1073u}) {
        EXPECT_FALSE(ErrorText(service).empty()) << service;
    }
    EXPECT_EQ(ErrorText(Error::kSharingViolation),
              "The process cannot access the file because it is being used by another process.");
}

TEST(ErrorText, ErrnoCodesGiveTheCLibrarysTextAndUnknownNumbersNone) {
    EXPECT_EQ(ErrorText(ErrorFromErrno(EXDEV)), std::strerror(EXDEV));
    EXPECT_EQ(ErrorText(kErrnoBit | ELOOP), std::strerror(ELOOP));
    for (uint32_t unknown : {1u, 99u, 1054u, 99999u}) EXPECT_EQ(ErrorText(unknown), "") << unknown;
}

}  // namespace
}  // namespace platform::fs
