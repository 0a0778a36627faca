#include "engine/core/setup_registry.h"

#include "platform/registry/registry.h"

namespace engine {

bool SetupRegistry::Open() {
    platform::registry::Key key;
    const platform::fs::Error e = platform::registry::Key::Open(kSetupKey, &key);
    open_ = e == platform::fs::Error::kSuccess;
    error_ = open_ ? 0 : platform::fs::ErrorCode(e);
    return open_;
}

std::optional<std::string> SetupRegistry::String(const char* name, size_t max_chars) const {
    if (!open_) return std::nullopt;
    platform::registry::Key key;
    if (platform::registry::Key::Open(kSetupKey, &key) != platform::fs::Error::kSuccess) {
        return std::nullopt;
    }
    std::optional<std::string> text = key.GetString(name);
    if (text && text->size() > max_chars) text->resize(max_chars);
    return text;
}

std::optional<uint32_t> SetupRegistry::Number(const char* name) const {
    if (!open_) return std::nullopt;
    platform::registry::Key key;
    if (platform::registry::Key::Open(kSetupKey, &key) != platform::fs::Error::kSuccess) {
        return std::nullopt;
    }
    return key.GetDword(name);
}

}  // namespace engine
