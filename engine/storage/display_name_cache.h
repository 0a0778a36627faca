#pragma once
// The display names of one report run: each EndpointID's name is formatted once, on first use,
// and its text stays where it is for the life of the cache, so reports can keep pointers to it
// while they print and sort rows by name. One cache belongs to one report context and one
// thread, and has no lock.

#include <array>
#include <cstddef>
#include <functional>
#include <map>

#include "engine/identity/endpoint_id.h"

namespace engine {

inline constexpr size_t kDisplayNameSize = 64;

class DisplayNameCache {
  public:
    // The ID's text, formatted by FormatIDName the first time; empty when that fails.
    const char* GetIDDisplayName(EndpointID id);
    size_t size() const { return names_.size(); }

  private:
    std::map<EndpointID, std::array<char, kDisplayNameSize>> names_;
};

inline const char* GetIDDisplayName(DisplayNameCache& cache, EndpointID id) {
    return cache.GetIDDisplayName(id);
}

// Where the cache meets the name formatting of replies and reports. The call in force can be
// replaced (tests); the default is FormatIDName.
struct DisplayNameCalls {
    // FormatIDName (id, buffer, size) -> the length of the text written; below 0 when it fails.
    std::function<int(EndpointID id, char* buffer, size_t size)> FormatIDName;
};

DisplayNameCalls& DisplayNameSeam();
DisplayNameCalls DefaultDisplayNameCalls();

}  // namespace engine
