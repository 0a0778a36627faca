#pragma once
// Texts learned from the network go into HTML pages (the block page, the reports): escaped, they
// can change neither the markup nor an attribute value.

#include <string>
#include <string_view>

namespace engine {

// &, <, >, " and ' as character references; with `also_hash`, "#" too, for pages whose templates
// mark their fields with it, so that a captured text never reads as a field once it is in a row.
std::string HtmlEscape(std::string_view text, bool also_hash = false);

}  // namespace engine
