#pragma once
// The requests of the console protocol (the big-endian u16 code at the start of a request's
// data) and the numbers of its error replies. An error reply is one frame holding "Error:%X"
// with its NUL (the number in upper-case hexadecimal: error 20 goes out as "Error:14"), followed
// by the empty frame.

#include <cstdint>
#include <string>

namespace console {

enum class ConsoleRequest : std::uint16_t {
    QueryReport = 1,
    GetRules = 2,
    AddRule = 3,
    SetRule = 4,
    DeleteRule = 5,
    Login = 6,
    GetNodeList = 7,
    GetScheduleCount = 8,
    GetNextSchedule = 9,
    SaveSchedule = 10,
    DeleteSchedule = 11,
    GetCategories = 12,
    SetCategoryRatings = 13,
    GetUserGroups = 14,
    SetUserGroups = 15,
    OpenSession = 16,
    CloseSession = 17,
    SetNodeInfo = 18,
    GetAlertCount = 19,
    GetNextAlert = 20,
    SaveAlert = 21,
    GetBandwidth = 22,
    SetBandwidth = 23,
    ApplyRules = 24,
};

inline constexpr std::uint16_t kFirstRequestCode = 1;
inline constexpr std::uint16_t kLastRequestCode = 24;

inline constexpr std::uint16_t RequestCode(ConsoleRequest request) {
    return static_cast<std::uint16_t>(request);
}

// Requests that change the engine's settings, and so need the write session: 3, 4, 5, 10, 11,
// 13, 15, 18, 21 and 23.
bool IsChangingRequest(std::uint16_t code);

// The numbers the server sends in "Error:%X" replies. Numbers from 10000 up are Windows Sockets
// errors (receiving or asking the peer's address failed); others the system's error codes.
enum ConsoleError : int {
    kRequestMalformed = 1,
    kServerOutOfMemory = 2,
    kFunctionNotSupported = 3,
    kServerFailure = 4,
    kFunctionNotImplemented = 5,
    kServerBusy = 6,
    kConnectionLost = 16,
    kPasswordInvalid = 17,
    kSettingsInUse = 20,
    kNoWriteSession = 21,
};

// "Error:%X" without its NUL.
std::string ErrorReplyText(int error);

}  // namespace console
