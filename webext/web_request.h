#pragma once
// One browser request to the extension: its form fields, the action its Submit field names, the
// engine's call, and the page or message the browser gets.

#include <cstdint>
#include <string>

#include "platform/isapi/extension_interface.h"

namespace webext {

// The web client id: REMOTE_HOST, else REMOTE_ADDR, at most this many bytes.
inline constexpr std::size_t kClientIdLimit = 64;
// The most characters of a password passed on, and of a ready-made request.
inline constexpr std::size_t kPasswordLimit = 255;
inline constexpr std::size_t kRequestTextLimit = 255;
// The most report form number.
inline constexpr std::int32_t kLastReportForm = 27;

inline constexpr char kResponseHeader[] = "Content-type: text/html\r\n\r\n";
inline constexpr char kPageTitle[] = "Vantrel";
inline constexpr char kNoAccessMessage[] = "You don't have the access right to this report!";
inline constexpr char kNotRunningMessage[] = "Vantrel service is not running.";
inline constexpr char kErrorMessage[] = "Error.";

std::string WebClientId(platform::isapi::EXTENSION_CONTROL_BLOCK* block);

// The whole of HttpExtensionProc: always HSE_STATUS_SUCCESS.
std::uint32_t HandleWebRequest(platform::isapi::EXTENSION_CONTROL_BLOCK* block);

}  // namespace webext
