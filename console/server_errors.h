#pragma once
// The results of the console's requests and their texts. A request ends with 0 (success), one of
// the numbers the server sends in its "Error:%X" replies (1 to 6, 17, 20, 21), one of the
// console's own (11 to 18), or a Windows Sockets error number (10000 and up) of its connection.

#include <string>

namespace console {

enum ServerResult : int {
    kResultSuccess = 0,
    kResultRequestMalformed = 1,
    kResultServerOutOfMemory = 2,
    kResultNotSupported = 3,
    kResultServerFailure = 4,
    kResultNotImplemented = 5,
    kResultServerBusy = 6,
    kResultConnectionLost = 11,
    kResultBadFormat = 12,
    kResultOutOfMemory = 13,
    kResultExtraData = 14,
    kResultIncomplete = 15,
    kResultCannotConnect = 16,
    kResultPasswordInvalid = 17,
    kResultCancelled = 18,
    kResultPermissionDenied = 19,
    kResultSettingsInUse = 20,
    kResultNoWriteLock = 21,
};

// The first Windows Sockets number; below it the results are the system's own.
inline constexpr int kFirstSocketError = 10000;

// The text of a result: its string for the numbers above, "Unknown error" for any other below
// 10000, and for socket errors "Monitor service is not ready. ..." (10061, refused), "Unknown
// machine name." (11001) or "Socket error %d." with the number.
std::string GetServerErrorText(int code);

}  // namespace console
