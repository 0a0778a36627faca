#include "engine/actions/block_page_text.h"

#include <algorithm>

#include "engine/actions/text_inserts.h"
#include "engine/core/html_escape.h"

namespace engine {

std::string BlockPageText(std::string_view page_template, std::string_view not_permitted_template,
                          std::optional<std::string_view> rule_message, std::string_view site_name) {
    std::string message;
    if (rule_message && !rule_message->empty()) {
        message.assign(*rule_message);
    } else {
        message = FillTextInserts(not_permitted_template, {HtmlEscape(site_name)});
    }
    std::string page = FillTextInserts(page_template, {message}, kBlockPageFormatLimit);
    page.resize(std::min(page.size(), kBlockPageFrameLimit));
    return page;
}

}  // namespace engine
