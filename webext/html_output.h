#pragma once
// What the extension writes to the browser: plain text, the page's frame, and its own texts
// with the characters HTML gives a meaning replaced by entities.

#include <string_view>

#include "platform/isapi/extension_interface.h"

namespace webext {

// Escaped text is written in pieces of at least this many characters.
inline constexpr std::size_t kEscapedPiece = 1024;

void WriteClientText(platform::isapi::EXTENSION_CONTROL_BLOCK* block, std::string_view text);
// "<HTML>", the title (escaped) when there is one, and "<BODY>".
void WriteHtmlHeader(platform::isapi::EXTENSION_CONTROL_BLOCK* block, const char* title);
void WriteHtmlFooter(platform::isapi::EXTENSION_CONTROL_BLOCK* block);
// "<", ">", "&" and the double quote as entities.
void WriteHtmlEscaped(platform::isapi::EXTENSION_CONTROL_BLOCK* block, std::string_view text);

}  // namespace webext
