#pragma once
// TrafficTypeTable: named classes of traffic defined by patterns over a connection's key,
// (protocol class << 16) OR (subtype AND 0xFFFF), read from the [Traffics] section of the
// settings file. Reports group and filter statistics by it.
//
// A [Traffics] line: a key (not used), "=", then the name, the colour (hexadecimal), the number
// (decimal) and the patterns, these four separated by ","; patterns are separated by blanks, each
// a hexadecimal value, ":" and a hexadecimal mask, or a value alone (mask all ones). A key
// matches a pattern when key AND mask equals the value.
//
// The table is written before the engine's threads start and read without a lock afterwards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TrafficType {
    std::string name;  // at most 45 characters
    uint32_t color = 0;
    int32_t number = 0;
};

struct TrafficPattern {
    uint32_t value = 0;
    uint32_t mask = 0;
    size_t type = 0;  // index of its type
};

class TrafficTypeTable {
public:
    static constexpr size_t kMaxTypes = 30;
    static constexpr size_t kMaxPatterns = 300;
    static constexpr size_t kMaxName = 45;
    static constexpr size_t kMaxLine = 259;
    static constexpr size_t kSectionBuffer = 32000;
    // What the table holds when no line of the settings file gives a type.
    static constexpr std::string_view kDefaultLine = "0!=All, C0C0C0,0,00000000:00000000";

    void Clear();
    // Parses one line; true when it became a type. Lines beyond the 30th type, patterns beyond
    // the 300th, a line with a missing part and a line without a readable pattern are dropped.
    bool ParseLine(std::string_view line);

    // The index of the type of the first pattern that the key matches, testing from the second
    // pattern on (the first, normally the first type's catch-all, is never tested); 0 when none.
    size_t Classify(uint32_t protocol_class, uint32_t subtype) const;

    const std::vector<TrafficType>& types() const { return types_; }
    const std::vector<TrafficPattern>& patterns() const { return patterns_; }

private:
    std::vector<TrafficType> types_;
    std::vector<TrafficPattern> patterns_;
};

// The engine's table; it holds the default line from the library's load until the settings file
// is loaded.
TrafficTypeTable& TheTrafficTypes();

// LoadTrafficTypes: empties the engine's table and reads the [Traffics] section of the settings
// file (empty: none); when no line gave a type, takes the default line. The number of types read
// from the file (the default line does not count), or 1 when no file was given.
int LoadTrafficTypes(const std::string& settings_file);

}  // namespace engine
