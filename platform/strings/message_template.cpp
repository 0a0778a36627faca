#include "platform/strings/message_template.h"

#include "platform/strings/string_table.h"

namespace platform::strings {

std::string FillInserts(std::string_view message_template,
                        std::span<const std::string_view> inserts) {
    std::string out;
    out.reserve(message_template.size());
    for (size_t i = 0; i < message_template.size(); ++i) {
        const char c = message_template[i];
        if (c == '%' && i + 1 < message_template.size()) {
            const char digit = message_template[i + 1];
            if (digit >= '1' && digit <= '9') {
                const size_t n = static_cast<size_t>(digit - '1');
                if (n < inserts.size()) {
                    out += inserts[n];
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

std::string FillInserts(std::string_view message_template,
                        std::initializer_list<std::string_view> inserts) {
    return FillInserts(message_template,
                       std::span<const std::string_view>(inserts.begin(), inserts.size()));
}

std::optional<std::string> LoadAndFill(std::string_view deliverable, uint32_t id,
                                       std::initializer_list<std::string_view> inserts) {
    const std::optional<std::string_view> text = LoadString(deliverable, id);
    if (!text) return std::nullopt;
    return FillInserts(*text, inserts);
}

}  // namespace platform::strings
