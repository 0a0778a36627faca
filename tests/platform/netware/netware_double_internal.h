#pragma once
// What the two double libraries share with the script: the world, the contexts and buffers, and
// the lock every call holds.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/netware/netware_api.h"
#include "tests/platform/netware/netware_double.h"

namespace platform::netware {

struct NwBuffer {
    struct Entry {
        std::string name;
        uint32_t flags = 0;
        std::string base_class;
    };
    struct Attribute {
        std::string name;
        std::vector<std::string> values;
    };
    uint32_t operation = 0;
    std::vector<std::string> requested;  // a read request's attribute names
    std::vector<Entry> entries;          // a list reply
    size_t next_entry = 0;
    std::vector<Attribute> attributes;   // a read reply
    size_t next_attribute = 0;
    size_t next_value = 0;
    const Attribute* current = nullptr;
};

}  // namespace platform::netware

namespace netware_double {

struct Context {
    uint32_t flags = 0x0001;
    std::string name_context;
};

struct State {
    World world;
    std::map<std::string, int, std::less<>> calls;
    std::vector<Broadcast> broadcasts;
    std::map<uint32_t, Context> contexts;
    std::set<platform::netware::NwBuffer*> buffers;
    std::function<void(std::string_view)> hook;
};

// Runs the hook, counts the call and returns the lock the call holds.
std::unique_lock<std::mutex> Enter(const char* function);
// The state; only under the lock.
State& TheState();

// Result codes of the double (any nonzero is a failure to the engine).
inline constexpr int32_t kNoSuchObject = 0x89FC;
inline constexpr int32_t kBadContext = -303;
inline constexpr int32_t kBadBuffer = -319;
inline constexpr int32_t kNoMoreEntries = -601;

bool SameName(std::string_view a, std::string_view b);
// The server of a connection handle (its index + 1), or null.
FileServer* ServerOf(uint32_t connection);

}  // namespace netware_double
