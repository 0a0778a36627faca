#pragma once
// Field texts carry names, URLs, mail addresses and subjects learned from the network. These
// make them safe for the page or file they land in.

#include <string>
#include <string_view>

namespace engine {

// The text for HTML text or a quoted attribute value: &, <, >, ", ' as entities, and "#" too, so
// a captured text can never read as a template placeholder once it is in a row.
std::string EscapeHtml(std::string_view text);

// Whether a URL may become a link: it begins "http://", "https://" or "ftp://" (any case) or "/",
// and holds no blank, control character, quote or angle bracket.
bool IsLinkableUrl(std::string_view url);

// The text with every control character as a blank, so that it stays on its line of a text report.
std::string BlankControls(std::string_view text);

}  // namespace engine
