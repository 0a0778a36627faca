#pragma once
// The web extension's client side of WebReportRpc: one call function per operation it uses. Each
// call binds to the engine's endpoint "vtllpc" for itself and closes its binding at the end, so
// the web server's threads call at once without sharing anything.
//
// Results: the operation's own result when the call went through (a WebResult for the first
// four, an EndpointID for the site look-up); kWebCallMissingArgument for a missing required
// argument or a form number of 0 or less, before any connection is opened; kWebCallNoBinding
// when no binding can be composed for the endpoint; kWebCallFailed when the call fails on its way
// (no server, a refused bind, a broken connection, an answer that does not unmarshal, a page path
// of 256 bytes or more). The page buffer (kWebPageBufferSize bytes) is written only by a call that
// went through. No call is retried.

#include <cstddef>
#include <cstdint>
#include <span>

namespace webext {

inline constexpr std::size_t kWebPageBufferSize = 256;

inline constexpr std::int32_t kWebCallFailed = -1;
inline constexpr std::int32_t kWebCallMissingArgument = -2;
inline constexpr std::int32_t kWebCallNoBinding = -3;

std::int32_t CallWebLogin(const char* client_id, const char* password, char* page_file,
                          std::int32_t cmd_id);
std::int32_t CallWebLogout(const char* client_id, char* page_file);
std::int32_t CallWebRunRequest(const char* request, char* page_file, const char* client_id);
std::int32_t CallWebReportForm(std::int32_t form, char* page_file, const char* client_id);
std::int32_t CallWebLookupSite(const char* site);

// Reads the out bytes of operations 1 to 4 into page and result: false when they are not one
// page field holding a path and its NUL followed by a result.
bool ReadPageReply(std::span<const std::uint8_t> bytes, char* page_file, std::int32_t* result);

}  // namespace webext
