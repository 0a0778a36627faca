#include "platform/ui/wx/tray_tip.h"

namespace platform::ui {

std::string TrayTip(std::string_view text) {
    if (text.size() <= kTrayTipMax) return std::string(text);
    std::size_t cut = kTrayTipMax;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

}  // namespace platform::ui
