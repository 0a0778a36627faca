#include "rating/tagwell/page_text.h"

#include <cctype>
#include <cstdio>

#include "platform/fs/file_system.h"
#include "platform/profile/profile.h"
#include "rating/http_client/header_map.h"
#include "rating/http_client/http_client.h"
#include "rating/keywords/rate_text.h"
#include "rating/tagwell/text_helpers.h"

namespace rating {
namespace {

// One piece of the page as the scan sees it: lower case, every white-space byte (and NUL) a space.
std::string Normalized(std::string_view bytes) {
    std::string piece(bytes);
    for (char& c : piece) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\0' || std::isspace(static_cast<unsigned char>(c))) c = ' ';
    }
    return piece;
}

std::size_t SkipAssignment(const std::string& text, std::size_t at, std::size_t end) {
    while (at < end && (text[at] == '=' || text[at] == '"' || text[at] == ' ')) ++at;
    return at;
}

bool StartsAt(const std::string& text, std::size_t at, std::size_t end, std::string_view word) {
    return at + word.size() <= end && std::string_view(text).substr(at, word.size()) == word;
}

class PageScan {
public:
    // Scans one piece; returns the offset in the piece where the next piece starts, or npos when
    // the scan is over.
    std::size_t Scan(const std::string& piece) {
        if (text_.empty()) TakeTitle(piece);
        std::size_t next = piece.size();
        const std::size_t meta = piece.find("<meta");
        if (meta != std::string::npos) {
            const std::size_t close = piece.find('>', meta);
            const std::size_t open = close == std::string::npos ? piece.find('<', meta + 1) : std::string::npos;
            if (close == std::string::npos && open == std::string::npos && meta != 0) {
                // The tag goes on in the next piece: read it again from its start.
                next = meta;
            } else {
                const std::size_t end = close != std::string::npos ? close : open != std::string::npos ? open : piece.size();
                if (TakeMeta(piece, meta, end)) return std::string::npos;
                next = close != std::string::npos ? close + 1 : end;
            }
        }
        if (piece.find("</head>") != std::string::npos) return std::string::npos;
        return next;
    }

    const std::string& text() const { return text_; }

private:
    void TakeTitle(const std::string& piece) {
        const std::size_t open = piece.find("<title>");
        if (open == std::string::npos) return;
        const std::size_t from = open + 7;
        const std::size_t close = piece.find("</title>", from);
        if (close == std::string::npos) return;
        text_ = "3#" + piece.substr(from, std::min(close - from, kMaxPageText));
        BlankWord(&text_, "home");
        BlankWord(&text_, "web");
        kind_ = 3;
    }

    // True when the keywords were found, which ends the scan.
    bool TakeMeta(const std::string& piece, std::size_t meta, std::size_t end) {
        const std::size_t equals = piece.find('=', meta);
        if (equals == std::string::npos || equals >= end) return false;
        std::size_t at = SkipAssignment(piece, equals, end);
        const int before = kind_;
        if (StartsAt(piece, at, end, "keyword")) {
            kind_ = 1;
            at += 7;
            if (at < end && piece[at] == 's') ++at;
        } else if (StartsAt(piece, at, end, "description")) {
            // A description counts only after a title (or an earlier description).
            if (kind_ > 2) kind_ = 2;
            at += 11;
        } else {
            // Only a tag that names keywords or a description gives the page text.
            return false;
        }
        if (kind_ != 1 && kind_ != 2) return false;
        const std::size_t content = piece.find("content", at);
        std::size_t from = content != std::string::npos && content < end ? content + 7 : at;
        from = SkipAssignment(piece, from, end);
        const std::size_t length = end > from ? end - from : 0;
        if (length < 5) {
            kind_ = before;
            return false;
        }
        text_ = (kind_ == 1 ? "1#" : "2#") + piece.substr(from, std::min(length, kMaxPageText));
        return kind_ == 1;
    }

    std::string text_;
    int kind_ = 0;
};

std::string Spaced(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return text;
}

}  // namespace

std::string ScanPageText(const platform::fs::File& page) {
    PageScan scan;
    std::uint64_t offset = 0;
    std::string bytes(kPagePiece, '\0');
    for (;;) {
        std::size_t got = 0;
        if (!platform::fs::Succeeded(page.ReadAt(offset, bytes.data(), kPagePiece, &got)) || got == 0) break;
        const std::size_t next = scan.Scan(Normalized(std::string_view(bytes.data(), got)));
        if (next == std::string::npos) break;
        offset += next;
    }
    return Spaced(scan.text());
}

std::string ScanPageText(std::string_view page) {
    PageScan scan;
    std::size_t offset = 0;
    while (offset < page.size()) {
        const std::size_t next = scan.Scan(Normalized(page.substr(offset, kPagePiece)));
        if (next == std::string::npos) break;
        offset += next;
    }
    return Spaced(scan.text());
}

std::string FirstPageUrl(std::string_view host) {
    if (StartsWithNoCase(host, "www.")) return "http://" + std::string(host);
    return "http://www." + std::string(host);
}

std::string SecondPageUrl(std::string_view host) {
    if (StartsWithNoCase(host, "www.")) return {};
    return "http://" + std::string(host);
}

int GetPageText(std::string_view host, const PageTextOptions& options) {
    // A temporary file of the worker's own, gone once closed.
    std::string path;
    if (!platform::fs::Succeeded(platform::fs::CreateTempFile(platform::fs::TempDirectory(), "tgw", &path))) return 0;
    platform::fs::File page;
    const bool opened = platform::fs::Succeeded(page.Open(path, platform::fs::Access::kReadWrite,
                                                          platform::fs::Share::kReadWrite,
                                                          platform::fs::Disposition::kOpenExisting));
    std::remove(path.c_str());
    if (!opened) return 0;

    HttpOptions http;
    http.cancel = options.cancel;
    int fetched = HttpGet(FirstPageUrl(host), &page, nullptr, http);
    const std::string second = SecondPageUrl(host);
    if (fetched == 0 && !second.empty()) fetched = HttpGet(second, &page, nullptr, http);
    if (options.fetched != nullptr) *options.fetched = fetched != 0;
    if (fetched == 0) return 0;

    const std::string text = ScanPageText(page);
    page.Close();
    if (text.empty()) return 0;
    if (!options.cache_file.empty()) {
        // A host that cannot be a key (or a refused write) only loses its cache entry.
        platform::profile::Profile(options.cache_file).WriteString("Cache", host, text);
    }
    const std::string host_text(host);
    return RateText(host_text.c_str(), text.c_str());
}

}  // namespace rating
