#pragma once
// WebReportRpc: the interface the engine serves to the web extension on the endpoint "vtllpc".
//
// Marshalling of every operation (all numbers little-endian, fields packed in parameter order,
// out parameters only in the answer):
//   text  u32 size (bytes with the closing NUL, 1 to kMaxTextSize), the bytes, the NUL; a text
//         holding a NUL before its end does not unmarshal
//   long  i32
//   page  256 bytes: the text, its NUL, zero bytes up to the end
//
// | opnum | operation     | in bytes                      | out bytes          |
// | 0     | WebPing       | text                          | long result        |
// | 1     | WebLogin      | text client, text pw, long cmd | page, long result |
// | 2     | WebLogout     | text client                   | page, long result  |
// | 3     | WebRunRequest | text request, text client     | page, long result  |
// | 4     | WebReportForm | long form, text client        | page, long result  |
// | 5     | WebLookupSite | text site                     | long EndpointID    |
// Bytes left over after the last in field do not unmarshal either.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rpc/interface_id.h"

namespace web_rpc {

inline constexpr const char* kEndpoint = "vtllpc";

// 2d22fce0-ec2f-11d1-b931-0060971be2c5, version 1.0.
inline constexpr platform::rpc::InterfaceId kWebReportRpcInterface{
    {0x2d, 0x22, 0xfc, 0xe0, 0xec, 0x2f, 0x11, 0xd1, 0xb9, 0x31, 0x00, 0x60, 0x97, 0x1b, 0xe2,
     0xc5},
    1,
    0};

enum class WebOp : std::uint16_t {
    kWebPing = 0,
    kWebLogin = 1,
    kWebLogout = 2,
    kWebRunRequest = 3,
    kWebReportForm = 4,
    kWebLookupSite = 5,
};

// The results of the four page operations.
inline constexpr std::int32_t kWebResultNone = 0;     // no page: the caller shows its own message
inline constexpr std::int32_t kWebResultPage = 2;     // send the page file, then delete it
inline constexpr std::int32_t kWebResultNoRight = 4;  // no access right; the path is not to be deleted

inline constexpr std::size_t kPageSize = 256;
// An in text with its NUL; a longer one fails the call.
inline constexpr std::size_t kMaxTextSize = 64 * 1024;

using Page = std::array<char, kPageSize>;

// Copies a path into a page: false, the page empty, when it does not fit with its NUL.
bool SetPage(Page& page, std::string_view path);
// The page's text up to its NUL (the whole page when it has none).
std::string PageText(const Page& page);

struct WebLoginIn {
    std::string client_id;
    std::string password;
    std::int32_t cmd_id = 0;
};
struct WebRunRequestIn {
    std::string request;
    std::string client_id;
};
struct WebReportFormIn {
    std::int32_t form = 0;
    std::string client_id;
};

// In bytes; nullopt when a text is above kMaxTextSize or holds a NUL.
std::optional<std::vector<std::uint8_t>> EncodeTextIn(std::string_view text);  // ops 0, 2, 5
std::optional<std::vector<std::uint8_t>> EncodeWebLoginIn(const WebLoginIn& in);
std::optional<std::vector<std::uint8_t>> EncodeWebRunRequestIn(const WebRunRequestIn& in);
std::optional<std::vector<std::uint8_t>> EncodeWebReportFormIn(const WebReportFormIn& in);

bool DecodeTextIn(std::span<const std::uint8_t> bytes, std::string* text);
bool DecodeWebLoginIn(std::span<const std::uint8_t> bytes, WebLoginIn* in);
bool DecodeWebRunRequestIn(std::span<const std::uint8_t> bytes, WebRunRequestIn* in);
bool DecodeWebReportFormIn(std::span<const std::uint8_t> bytes, WebReportFormIn* in);

// Out bytes of ops 1-4 (page and result) and of ops 0 and 5 (result only).
std::vector<std::uint8_t> EncodePageOut(const Page& page, std::int32_t result);
bool DecodePageOut(std::span<const std::uint8_t> bytes, Page* page, std::int32_t* result);
std::vector<std::uint8_t> EncodeLongOut(std::int32_t result);
bool DecodeLongOut(std::span<const std::uint8_t> bytes, std::int32_t* result);

}  // namespace web_rpc
