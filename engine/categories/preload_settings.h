#pragma once
// The [Preload] switches that tell the engine's caches which remote sites to load ahead:
//   Categories  comma-separated numbers (at most 255 characters): -1 all categories, 1-127 one
//               category each, other numbers ignored
//   Names       nonzero: site names are loaded ahead
//   Addresses   nonzero: site addresses are loaded ahead
// Each key is read once, on its first test, by whichever thread makes it, and answered from
// memory afterwards.

#include <bitset>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

struct PreloadCategories {
    bool all = false;
    std::bitset<128> selected;
};

PreloadCategories ParsePreloadCategories(std::string_view text);

class PreloadSettings {
  public:
    explicit PreloadSettings(std::string settings_file)
        : settings_file_(std::move(settings_file)) {}
    PreloadSettings(const PreloadSettings&) = delete;
    PreloadSettings& operator=(const PreloadSettings&) = delete;

    // Whether sites of category n are loaded ahead: every n when all are selected, otherwise
    // only selected numbers of 0-127.
    bool IsPreloadCategory(uint32_t n);
    bool IsPreloadNames();
    bool IsPreloadAddresses();

  private:
    const std::string settings_file_;
    std::once_flag categories_once_;
    std::once_flag names_once_;
    std::once_flag addresses_once_;
    PreloadCategories categories_;
    bool names_ = false;
    bool addresses_ = false;
};

// The engine's switches, from its settings file.
PreloadSettings& EnginePreloadSettings();
bool IsPreloadCategory(uint32_t n);
bool IsPreloadNames();
bool IsPreloadAddresses();

}  // namespace engine
