#pragma once
// The identity tables' remote sites and the [Preload] switches as a test gives them, for the
// scope: sites of category kPreloadedCategory are preloaded, names and addresses as the switches
// say.

#include <cstdint>
#include <set>
#include <vector>

#include "engine/categories/preload_switches_seam.h"
#include "engine/identity/preload_sites_seam.h"

namespace test_frames {

inline constexpr uint32_t kPreloadedCategory = 5;
inline constexpr uint32_t kOtherCategory = 9;

// The identity tables' remote sites and the [Preload] switches, replaced for the scope.
class FakePreloadSources {
public:
    FakePreloadSources()
        : saved_sites_(engine::PreloadSitesSeam()), saved_switches_(engine::PreloadSwitchesSeam()) {
        engine::PreloadSitesSeam() = engine::PreloadSiteCalls{
            [this] { return counts; },
            [this] { return static_cast<uint32_t>(sites.size()); },
            [this](uint32_t number, engine::PreloadSite& site) {
                ++reads;
                if (number < 1 || number > sites.size() || unreadable.count(number)) return false;
                site = sites[number - 1];
                return true;
            },
        };
        engine::PreloadSwitchesSeam() = engine::PreloadSwitchCalls{
            [](uint32_t category) { return category == kPreloadedCategory; },
            [this] { return names; },
            [this] { return addresses; },
        };
    }
    ~FakePreloadSources() {
        engine::PreloadSitesSeam() = saved_sites_;
        engine::PreloadSwitchesSeam() = saved_switches_;
    }
    FakePreloadSources(const FakePreloadSources&) = delete;
    FakePreloadSources& operator=(const FakePreloadSources&) = delete;

    engine::PreloadSiteCounts counts;
    std::vector<engine::PreloadSite> sites;
    std::set<uint32_t> unreadable;  // site numbers whose row cannot be read
    bool names = true;
    bool addresses = true;
    int reads = 0;  // ReadRemoteSite calls

private:
    engine::PreloadSiteCalls saved_sites_;
    engine::PreloadSwitchCalls saved_switches_;
};

}  // namespace test_frames
