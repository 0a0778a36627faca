#pragma once
// The text of the block page: an HTTP reply whose body names why the connection is blocked.
// Resource 1059 is the reply; its "%s" takes the blocking rule's message as the administrator
// stored it (plain text, HTML, or the redirect script that loading the rules made of an
// "http://" message), or, for a rule without one, message 11 with the site's name. The site
// name was learned from the network, so it is escaped for HTML; the rule's message is put in
// unchanged, since escaping it would break the administrator's HTML and the redirect.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr unsigned kMsgBlockPage = 1059;
inline constexpr unsigned kMsgConnectionNotPermitted = 11;

// The formatted reply is kept to what the fixed 640-byte buffer held (639 characters); of that
// at most 600 go into the frame.
inline constexpr std::size_t kBlockPageFormatLimit = 639;
inline constexpr std::size_t kBlockPageFrameLimit = 600;

// The page as it goes into the frame: `page_template` (resource 1059) filled with the rule's
// message, or with `not_permitted_template` (message 11) filled with the escaped site name when
// the rule has no message (none or empty); at most 600 characters.
std::string BlockPageText(std::string_view page_template, std::string_view not_permitted_template,
                          std::optional<std::string_view> rule_message, std::string_view site_name);

}  // namespace engine
