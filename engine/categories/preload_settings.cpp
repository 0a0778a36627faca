#include "engine/categories/preload_settings.h"

#include <algorithm>

#include "common/user_groups/engine_settings_file.h"
#include "engine/categories/decimal_text.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kPreloadSection[] = "Preload";
constexpr size_t kMaxCategoriesChars = 255;

}  // namespace

PreloadCategories ParsePreloadCategories(std::string_view text) {
    PreloadCategories result;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const int32_t n = DecimalOrZero(text.substr(start, end - start));
        if (n == -1) result.all = true;
        if (n >= 1 && n <= 127) result.selected.set(static_cast<size_t>(n));
        start = end + 1;
    }
    return result;
}

bool PreloadSettings::IsPreloadCategory(uint32_t n) {
    std::call_once(categories_once_, [this] {
        std::string text =
            platform::profile::Profile(settings_file_).GetString(kPreloadSection, "Categories");
        if (text.size() > kMaxCategoriesChars) text.resize(kMaxCategoriesChars);
        categories_ = ParsePreloadCategories(text);
    });
    if (categories_.all) return true;
    return n < categories_.selected.size() && categories_.selected.test(n);
}

bool PreloadSettings::IsPreloadNames() {
    std::call_once(names_once_, [this] {
        names_ =
            platform::profile::Profile(settings_file_).GetInt(kPreloadSection, "Names", 0) != 0;
    });
    return names_;
}

bool PreloadSettings::IsPreloadAddresses() {
    std::call_once(addresses_once_, [this] {
        addresses_ =
            platform::profile::Profile(settings_file_).GetInt(kPreloadSection, "Addresses", 0) != 0;
    });
    return addresses_;
}

PreloadSettings& EnginePreloadSettings() {
    static PreloadSettings settings(user_groups::kEngineSettingsFile);
    return settings;
}

bool IsPreloadCategory(uint32_t n) {
    return EnginePreloadSettings().IsPreloadCategory(n);
}
bool IsPreloadNames() {
    return EnginePreloadSettings().IsPreloadNames();
}
bool IsPreloadAddresses() {
    return EnginePreloadSettings().IsPreloadAddresses();
}

}  // namespace engine
