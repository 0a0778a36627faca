#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "rating/http_client/http_client.h"
#include "rating/http_client/http_connection.h"
#include "rating/http_client/response_reader.h"
#include "rating/http_client/upload_form.h"

namespace rating {
namespace {

// Sends the file from its start in pieces of kUploadPieceSize bytes, until a read gives fewer.
bool SendInput(HttpConnection& connection, platform::fs::File* input) {
    if (!platform::fs::Succeeded(input->Seek(0, platform::fs::Origin::kBegin))) return false;
    std::vector<char> piece(kUploadPieceSize);
    for (;;) {
        std::size_t got = 0;
        if (!platform::fs::Succeeded(input->Read(piece.data(), piece.size(), &got))) return false;
        if (got > 0 && !connection.Send(std::string_view(piece.data(), got))) return false;
        if (got < piece.size()) return true;
    }
}

}  // namespace

int HttpPost(std::string_view url, platform::fs::File* input, std::string_view upload_name,
             HeaderMap* headers, const HttpOptions& options) {
    if (url.empty() || url.size() > kMaxUrlLength || input == nullptr) return 0;
    std::string current(url);
    HttpConnection connection(options.cancel, options.receive_timeout_ms);
    for (int redirects = 0;; ++redirects) {
        connection.Close();
        HttpTarget target;
        if (connection.Cancelled() || !FindHttpTarget(current, &target)) return 0;
        if (!connection.Connect(target, true)) return 0;
        if (!connection.Send(UploadRequestHead(target.RequestTarget(current), target.url.host))) {
            return 0;
        }

        const auto seed = static_cast<std::uint32_t>(platform::runtime::SystemTimeAsUnixSeconds());
        const std::string boundary = UploadBoundary(seed);
        const std::string delimiter = UploadDelimiter(boundary);
        const std::string fields = headers != nullptr ? UploadFieldText(*headers, delimiter) : "";
        const std::string part = UploadPartText(delimiter, fields, upload_name);
        const std::string closing = UploadClosingText(delimiter);
        std::uint64_t input_size = 0;
        if (!platform::fs::Succeeded(input->Size(&input_size))) return 0;
        const std::uint64_t body_length = part.size() + input_size + closing.size();
        if (!connection.Send(UploadHeadEnd(boundary, body_length) + part)) return 0;
        if (!SendInput(connection, input)) return 0;
        if (!connection.Send(closing)) return 0;

        if (headers != nullptr) headers->clear();
        ResponseReader reader(headers, {});
        switch (connection.ReadResponse(reader, kPostPieceSize)) {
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

int HttpPostFile(std::string_view url, std::string_view path, std::string_view upload_name,
                 HeaderMap* headers, const HttpOptions& options) {
    if (path.empty()) return 0;
    platform::fs::File file;
    if (!platform::fs::Succeeded(file.Open(path, platform::fs::Access::kRead,
                                           platform::fs::Share::kReadWrite,
                                           platform::fs::Disposition::kOpenExisting))) {
        return 0;
    }
    return HttpPost(url, &file, upload_name, headers, options);
}

}  // namespace rating
