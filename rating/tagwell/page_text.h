#pragma once
// A host's short descriptive text: its home page is fetched into a temporary file and the head is
// scanned for the meta keywords ("1#" text, ending the scan), else a meta description that
// follows the title ("2#"), else the title ("3#", with "home" and "web" blanked). The text is then
// rated by keywords.

#include <string>
#include <string_view>

#include "platform/fs/file.h"
#include "rating/http_client/http_cancel.h"

namespace rating {

// The scan reads the page in pieces of this size.
inline constexpr std::size_t kPagePiece = 2047;
// The longest text taken after its two-character kind mark.
inline constexpr std::size_t kMaxPageText = 2045;

// The page text of a fetched page (empty when none was found); line ends and tabs are spaces.
std::string ScanPageText(const platform::fs::File& page);
std::string ScanPageText(std::string_view page);

// The URLs tried for a host: "http://www.<host>" and then "http://<host>", or only
// "http://<host>" for a host beginning with "www." (any case).
std::string FirstPageUrl(std::string_view host);
std::string SecondPageUrl(std::string_view host);  // empty when there is none

struct PageTextOptions {
    HttpCancel* cancel = nullptr;
    // When given, set to whether a home page was fetched at all (false: the host was not
    // reached, or neither URL gave an answer).
    bool* fetched = nullptr;
    // When not empty, the page text is also written to [Cache] of this settings file under the
    // host's name.
    std::string cache_file;
};

// Fetches and rates one host: the category, 0 for none (no page, no text, no category).
int GetPageText(std::string_view host, const PageTextOptions& options = {});

}  // namespace rating
