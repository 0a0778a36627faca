#include "platform/ui/wx/accelerator_keys.h"

#include <cctype>
#include <string>

#include "platform/ui/host.h"
#include "platform/ui/messages.h"

namespace platform::ui {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

unsigned ModifierOf(const std::string& name) {
    if (name == "ctrl" || name == "control") return kModControl;
    if (name == "shift") return kModShift;
    if (name == "alt") return kModAlt;
    return 0;
}

int KeyOf(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
        return 0;
    }
    if (name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
            number = number * 10 + (name[i] - '0');
        }
        if (name[1] != '0' && number >= 1 && number <= VK_F12 - VK_F1 + 1) return VK_F1 + number - 1;
        return 0;
    }
    static const struct {
        const char* name;
        int key;
    } kNames[] = {
        {"del", VK_DELETE}, {"delete", VK_DELETE}, {"ins", VK_INSERT},   {"insert", VK_INSERT},
        {"home", VK_HOME},  {"end", VK_END},       {"pgup", VK_PRIOR},   {"pageup", VK_PRIOR},
        {"pgdn", VK_NEXT},  {"pagedown", VK_NEXT}, {"left", VK_LEFT},    {"right", VK_RIGHT},
        {"up", VK_UP},      {"down", VK_DOWN},     {"esc", VK_ESCAPE},   {"escape", VK_ESCAPE},
        {"enter", VK_RETURN}, {"return", VK_RETURN}, {"tab", VK_TAB},   {"space", VK_SPACE},
        {"back", VK_BACK},  {"backspace", VK_BACK},
    };
    for (const auto& entry : kNames) {
        if (name == entry.name) return entry.key;
    }
    return 0;
}

}  // namespace

std::optional<AcceleratorKey> ParseAcceleratorKey(std::string_view text) {
    AcceleratorKey key;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        const std::string part = Lower(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos) {
            key.virtual_key = KeyOf(part);
            if (key.virtual_key == 0) return std::nullopt;
            return key;
        }
        const unsigned modifier = ModifierOf(part);
        if (modifier == 0 || (key.modifiers & modifier) != 0) return std::nullopt;
        key.modifiers |= modifier;
        start = plus + 1;
    }
}

}  // namespace platform::ui
