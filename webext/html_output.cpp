#include "webext/html_output.h"

#include <string>

namespace webext {

void WriteClientText(platform::isapi::EXTENSION_CONTROL_BLOCK* block, std::string_view text) {
    if (block->WriteClient == nullptr) return;
    auto bytes = static_cast<std::uint32_t>(text.size());
    block->WriteClient(block->connection, text.data(), &bytes, 0);
}

void WriteHtmlHeader(platform::isapi::EXTENSION_CONTROL_BLOCK* block, const char* title) {
    WriteClientText(block, "<HTML>\r\n\r\n");
    if (title != nullptr) {
        WriteClientText(block, "<HEAD><TITLE>");
        WriteHtmlEscaped(block, title);
        WriteClientText(block, "</TITLE></HEAD>\r\n\r\n");
    }
    WriteClientText(block, "<BODY>\r\n\r\n");
}

void WriteHtmlFooter(platform::isapi::EXTENSION_CONTROL_BLOCK* block) {
    WriteClientText(block, "</BODY>\r\n\r\n");
    WriteClientText(block, "</HTML>\r\n");
}

void WriteHtmlEscaped(platform::isapi::EXTENSION_CONTROL_BLOCK* block, std::string_view text) {
    std::string piece;
    for (const char c : text) {
        switch (c) {
        case '<': piece += "&lt;"; break;
        case '>': piece += "&gt;"; break;
        case '&': piece += "&amp;"; break;
        case '"': piece += "&quot;"; break;
        default: piece.push_back(c); break;
        }
        if (piece.size() >= kEscapedPiece) {
            WriteClientText(block, piece);
            piece.clear();
        }
    }
    if (!piece.empty()) WriteClientText(block, piece);
}

}  // namespace webext
