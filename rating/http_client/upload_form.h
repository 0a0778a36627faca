#pragma once
// The texts of a file upload as a multipart/form-data POST: the request head, the boundary, the
// form fields taken from a header map, and the parts around the file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rating/http_client/header_map.h"

namespace rating {

// The form fields together stay within this many characters.
inline constexpr std::size_t kMaxFieldText = 1023;

// "POST %s HTTP/1.0\r\nReferer: %s\r\nConnection: Keep-Alive\r\nUser-Agent: None\r\nHost: %s\r\n
// Accept: */*\r\n": the head without its end, sent alone.
std::string UploadRequestHead(std::string_view request_target, std::string_view host);

// 30 hyphens, then three pseudo-random non-negative numbers in decimal from a generator seeded
// with `seed` (the current time in seconds at each attempt).
std::string UploadBoundary(std::uint32_t seed);

// "--" and the boundary.
std::string UploadDelimiter(std::string_view boundary);

// One part per entry of `fields`, in map order, each ended by the delimiter line, as long as the
// whole text stays within kMaxFieldText characters; the first entry that would pass it ends the
// list.
std::string UploadFieldText(const HeaderMap& fields, std::string_view delimiter);

// What comes before the file's bytes: the first delimiter line, the fields, the "Filename" part
// (the upload name, "upload.txt" when empty) and the head of the "Filedata" part.
std::string UploadPartText(std::string_view delimiter, std::string_view field_text,
                           std::string_view upload_name);

// What follows the file's bytes: the "Upload" part and the closing delimiter.
std::string UploadClosingText(std::string_view delimiter);

// The end of the head, sent with the part text: the content type with the boundary, and the
// length of the whole body.
std::string UploadHeadEnd(std::string_view boundary, std::uint64_t body_length);

}  // namespace rating
