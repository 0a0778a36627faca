#include "engine/storage/display_name_cache.h"

#include "engine/reports/format_id_name.h"

namespace engine {

const char* DisplayNameCache::GetIDDisplayName(EndpointID id) {
    auto [it, inserted] = names_.try_emplace(id);
    std::array<char, kDisplayNameSize>& text = it->second;
    if (inserted) {
        text.fill('\0');
        const int length = DisplayNameSeam().FormatIDName(id, text.data(), text.size());
        if (length < 0) text.fill('\0');
        text.back() = '\0';
    }
    return text.data();
}

DisplayNameCalls DefaultDisplayNameCalls() {
    return DisplayNameCalls{[](EndpointID id, char* buffer, size_t size) {
        return FormatIDName(id, buffer, size);
    }};
}

DisplayNameCalls& DisplayNameSeam() {
    static DisplayNameCalls calls = DefaultDisplayNameCalls();
    return calls;
}

}  // namespace engine
