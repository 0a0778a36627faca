#include "engine/reports/report_text_safety.h"

#include "engine/core/html_escape.h"
#include "engine/reports/template_text.h"

namespace engine {

std::string EscapeHtml(std::string_view text) { return HtmlEscape(text, true); }

bool IsLinkableUrl(std::string_view url) {
    // A character that no address holds unencoded makes the text no address at all.
    for (const char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`') return false;
    }
    if (url.starts_with('/')) return true;
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (url.size() >= scheme.size() && FindNoCase(url.substr(0, scheme.size()), scheme) == 0) return true;
    }
    return false;
}

std::string BlankControls(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return out;
}

}  // namespace engine
