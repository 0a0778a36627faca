#pragma once
// The status numbers of the remote-call layer: the numbers the other platform's run time gives
// for the same failures, so that logs read alike.

#include <cstdint>

namespace platform::rpc {

using Status = std::uint32_t;

inline constexpr Status kOk = 0;
inline constexpr Status kAccessDenied = 5;            // the caller's uid is not admitted
inline constexpr Status kInvalidEndpoint = 1706;      // not a name that can lie under run/
inline constexpr Status kAlreadyRegistered = 1711;
inline constexpr Status kNoEndpoint = 1712;           // listen without an endpoint in use
inline constexpr Status kAlreadyListening = 1713;
inline constexpr Status kNoInterfaces = 1714;         // listen without a registered interface
inline constexpr Status kNotListening = 1715;
inline constexpr Status kUnknownInterface = 1717;     // identifier or version not served
inline constexpr Status kCantCreateEndpoint = 1720;
inline constexpr Status kServerUnavailable = 1722;    // nothing listens at the endpoint
inline constexpr Status kCallFailed = 1726;           // the connection broke during a call
inline constexpr Status kDuplicateEndpoint = 1740;    // a running server holds the endpoint
inline constexpr Status kProcedureOutOfRange = 1745;  // no such operation number
inline constexpr Status kBadStubData = 1783;          // the operation's bytes do not unmarshal

}  // namespace platform::rpc
