#include "engine/actions/text_inserts.h"

namespace engine {

std::string FillTextInserts(std::string_view text_template,
                            std::initializer_list<std::string_view> inserts,
                            std::size_t max_chars) {
    std::string out;
    auto next = inserts.begin();
    for (std::size_t i = 0; i < text_template.size() && out.size() < max_chars; ++i) {
        const char c = text_template[i];
        if (c == '%' && i + 1 < text_template.size()) {
            const char kind = text_template[i + 1];
            if (kind == 's') {
                if (next != inserts.end()) out.append(*next++);
                ++i;
                continue;
            }
            if (kind == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    if (out.size() > max_chars) out.resize(max_chars);
    return out;
}

}  // namespace engine
