#include "rating/http_client/response_reader.h"

#include <charconv>
#include <utility>

namespace rating {
namespace {

constexpr std::string_view kBlankLine = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The decimal number after the line's first space (leading white space skipped, as far as its
// digits go); 0 when there is none.
int StatusOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = line.substr(space + 1);
    while (!rest.empty() && IsWhiteSpace(rest.front())) rest.remove_prefix(1);
    int status = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), status).ec != std::errc()) return 0;
    return status;
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303; }

}  // namespace

ResponseReader::ResponseReader(HeaderMap* headers, BodySink sink)
    : headers_(headers), sink_(std::move(sink)) {}

ResponseReader::Step ResponseReader::Feed(std::span<const std::uint8_t> piece) {
    if (over_ != Step::kMore) return over_;
    if (!header_pending_) return over_ = Deliver(piece);

    // The blank line may straddle the previous piece: search from three bytes before the end.
    const std::size_t from = gathered_.size() >= 3 ? gathered_.size() - 3 : 0;
    gathered_.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    const std::size_t blank = gathered_.find(kBlankLine, from);
    if (blank == std::string::npos) {
        if (gathered_.size() >= kMaxHeaderLength) over_ = Step::kHeaderTooLong;
        return over_;
    }
    const std::size_t body_start = blank + kBlankLine.size();
    if (body_start > kMaxHeaderLength) return over_ = Step::kHeaderTooLong;

    header_pending_ = false;
    // Each line, the last one before the blank line included, ends with CR LF.
    over_ = TakeHeader(std::string_view(gathered_).substr(0, blank + kLineEnd.size()));
    if (over_ == Step::kMore) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(gathered_.data());
        over_ = Deliver(std::span(bytes + body_start, gathered_.size() - body_start));
    }
    gathered_.clear();
    gathered_.shrink_to_fit();
    return over_;
}

ResponseReader::Step ResponseReader::TakeHeader(std::string_view header) {
    while (!header.empty()) {
        const std::size_t end = header.find(kLineEnd);
        if (end == std::string_view::npos) break;
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(end + kLineEnd.size());

        if (StartsWithNoCase(line, "HTTP")) {
            // The status line never enters the map.
            status_ = StatusOf(line);
            continue;
        }
        if (StartsWithNoCase(line, "Authorization:")) continue;
        if (IsRedirect(status_) && StartsWithNoCase(line, "Location:")) {
            std::string_view target = line.substr(9);
            while (!target.empty() && target.front() == ' ') target.remove_prefix(1);
            location_ = std::string(target);
            return Step::kRedirect;
        }
        const std::size_t colon = line.find(':');
        if (headers_ == nullptr || colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && IsWhiteSpace(value.front())) value.remove_prefix(1);
        if (!value.empty()) headers_->emplace(line.substr(0, colon), value);
    }
    return Step::kMore;
}

ResponseReader::Step ResponseReader::Deliver(std::span<const std::uint8_t> body) {
    if (status_ != 200 || body.empty() || !sink_) return Step::kMore;
    return sink_(body) ? Step::kMore : Step::kWriteFailed;
}

}  // namespace rating
