#include "engine/core/html_escape.h"

namespace engine {

std::string HtmlEscape(std::string_view text, bool also_hash) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '#':
                if (also_hash) {
                    out += "&#35;";
                    break;
                }
                [[fallthrough]];
            default: out.push_back(c); break;
        }
    }
    return out;
}

}  // namespace engine
