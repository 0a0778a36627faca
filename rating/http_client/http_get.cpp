#include "rating/http_client/http_client.h"

#include <string>

#include "rating/http_client/http_connection.h"
#include "rating/http_client/response_reader.h"

namespace rating {
namespace {

std::string GetRequest(std::string_view request_target, std::string_view host) {
    std::string request = "GET ";
    request.append(request_target);
    request += " HTTP/1.0\r\nReferer: ";
    request.append(host);
    request += "\r\nUser-Agent: None\r\nHost: ";
    request.append(host);
    request += "\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n";
    return request;
}

// Rewinding alone would leave the tail of a longer earlier page behind a shorter new one.
bool Restart(platform::fs::File* out) {
    if (out == nullptr) return true;
    return platform::fs::Succeeded(out->Seek(0, platform::fs::Origin::kBegin)) &&
           platform::fs::Succeeded(out->Truncate(0));
}

bool Write(platform::fs::File* out, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    return platform::fs::Succeeded(out->Write(bytes.data(), bytes.size(), &done)) &&
           done == bytes.size();
}

}  // namespace

int HttpGet(std::string_view url, platform::fs::File* out, HeaderMap* headers,
            const HttpOptions& options) {
    if (url.empty() || url.size() > kMaxUrlLength) return 0;
    std::string current(url);
    HttpConnection connection(options.cancel, options.receive_timeout_ms);
    for (int redirects = 0;; ++redirects) {
        if (!Restart(out)) return 0;
        if (headers != nullptr) headers->clear();
        connection.Close();

        HttpTarget target;
        if (connection.Cancelled() || !FindHttpTarget(current, &target)) return 0;
        if (!connection.Connect(target, false)) return 0;
        if (!connection.Send(GetRequest(target.RequestTarget(current), target.url.host))) return 0;

        ResponseReader::BodySink sink;
        if (out != nullptr) sink = [out](std::span<const std::uint8_t> bytes) { return Write(out, bytes); };
        ResponseReader reader(headers, std::move(sink));
        switch (connection.ReadResponse(reader, kGetPieceSize)) {
            case HttpConnection::Outcome::kClosed:
                return 1;
            case HttpConnection::Outcome::kFailed:
                return 0;
            case HttpConnection::Outcome::kRedirect:
                if (redirects == kMaxRedirects) return 0;
                current = reader.location();
                break;
        }
    }
}

int HttpGetToFile(std::string_view url, std::string_view path, HeaderMap* headers,
                  const HttpOptions& options) {
    if (path.empty()) return 0;
    platform::fs::File file;
    if (!platform::fs::Succeeded(file.Open(path, platform::fs::Access::kWrite,
                                           platform::fs::Share::kReadWrite,
                                           platform::fs::Disposition::kCreateAlways))) {
        return 0;
    }
    return HttpGet(url, &file, headers, options);
}

}  // namespace rating
