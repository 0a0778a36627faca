#pragma once
// Where the PreloadCache set-up of a packet-analysis thread meets the identity tables: the counts
// of preloadable remote sites that the load of the tables left, and the remote sites by number.
// The calls in force can be replaced (tests); the defaults answer from the engine's identity
// tables.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Remote sites of preloaded categories with an address (neither 0 nor 127), and those of them
// with a name.
struct PreloadSiteCounts {
    uint32_t addresses = 0;
    uint32_t names = 0;
};

struct PreloadSite {
    uint32_t id = 0;        // its EndpointID
    uint32_t category = 0;  // as IsPreloadCategory takes it
    uint32_t address = 0;   // memory form; 0 for a site known by name only
    std::string name;       // its stored name, empty when it has none
};

struct PreloadSiteCalls {
    std::function<PreloadSiteCounts()> PreloadCounts;
    std::function<uint32_t()> GetRemoteIDCount;
    // The site of that number (1 to the count); false when its row cannot be read.
    std::function<bool(uint32_t number, PreloadSite& site)> ReadRemoteSite;
};

PreloadSiteCalls& PreloadSitesSeam();
PreloadSiteCalls DefaultPreloadSiteCalls();

}  // namespace engine
