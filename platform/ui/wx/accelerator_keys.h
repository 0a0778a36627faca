#pragma once
// The key text of accelerators as menu items write it after their tab ("F1", "Shift+F1",
// "Ctrl+P", "Ctrl+Alt+U"), read without the toolkit: the modifiers Ctrl (or Control), Shift and
// Alt joined by "+" before one key name, in any case. Key names: the letters A-Z, the digits 0-9,
// F1-F12, Del (Delete), Ins (Insert), Home, End, PgUp (PageUp), PgDn (PageDown), Left, Right, Up,
// Down, Esc (Escape), Enter (Return), Tab, Space and Back (Backspace).

#include <optional>
#include <string_view>

namespace platform::ui {

struct AcceleratorKey {
    int virtual_key = 0;     // the ui core's VK_ code ('A'-'Z' and '0'-'9' are their own)
    unsigned modifiers = 0;  // kModShift, kModControl, kModAlt (host.h)
    bool operator==(const AcceleratorKey&) const = default;
};

// The key of a key text; none for an empty text, a key name it does not know, no key after the
// modifiers, or a modifier named twice.
std::optional<AcceleratorKey> ParseAcceleratorKey(std::string_view text);

}  // namespace platform::ui
