#pragma once
// A small blocking HTTP/1.0 client over IPv4. It fetches one "http://" URL into an open file,
// directly or through the process's proxy (http_proxy.h), follows up to kMaxRedirects redirects
// and collects the response header lines into a HeaderMap; it can also upload a file as a
// multipart/form-data POST.
//
// Every call returns 1 when the exchange ended with the server's orderly close, whatever the
// HTTP status, and 0 on every failure; the caller judges the status by what reached the file or
// the map. The body is written only for status 200. Calls share nothing but the proxy setting:
// several threads may fetch at once, each with its own file, map and cancel handle.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fs/file.h"
#include "platform/net/tcp_socket.h"
#include "rating/http_client/header_map.h"
#include "rating/http_client/http_cancel.h"
#include "rating/http_client/http_proxy.h"

namespace rating {

// Redirects followed in one call; the next one makes the call fail.
inline constexpr int kMaxRedirects = 5;

// Receive pieces: the GET response, and the POST response.
inline constexpr std::size_t kGetPieceSize = 1023;
inline constexpr std::size_t kPostPieceSize = 2047;
// The upload's file bytes are sent in pieces of this size.
inline constexpr std::size_t kUploadPieceSize = 2048;

struct HttpOptions {
    // Tripped from another thread, it ends the call with 0 (http_cancel.h).
    HttpCancel* cancel = nullptr;
    // How long a receive waits for data before the call fails; none by default.
    std::uint32_t receive_timeout_ms = platform::net::kNoTimeLimit;
};

// Fetches `url` into `out` (may be null: the body is dropped). Each attempt, the first and each
// one after a redirect, first rewinds and empties `out` and empties `headers` (may be null).
int HttpGet(std::string_view url, platform::fs::File* out, HeaderMap* headers,
            const HttpOptions& options = {});

// Creates or empties the file at `path` (written in binary, others may read and write it), runs
// HttpGet into it and closes it. 0 without a request when the path is empty or the file cannot
// be opened.
int HttpGetToFile(std::string_view url, std::string_view path, HeaderMap* headers,
                  const HttpOptions& options = {});

// Uploads the whole of `input`, from its start, as the form field "Filedata" named
// `upload_name` ("upload.txt" when empty), with the entries of `headers` (may be null) as the
// form fields before it. The map is emptied before the response is read and then holds its
// header lines; after a redirect, those that came before the "Location:" line are the form
// fields of the new attempt. The response body is not kept.
int HttpPost(std::string_view url, platform::fs::File* input, std::string_view upload_name,
             HeaderMap* headers, const HttpOptions& options = {});

// Opens the file at `path` for reading and runs HttpPost with it. 0 without a request when the
// path is empty or the file cannot be opened.
int HttpPostFile(std::string_view url, std::string_view path, std::string_view upload_name,
                 HeaderMap* headers, const HttpOptions& options = {});

}  // namespace rating
