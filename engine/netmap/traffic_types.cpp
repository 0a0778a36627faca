#include "engine/netmap/traffic_types.h"

#include <cstdlib>

#include "platform/profile/profile.h"

namespace engine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text up to the next comma, and the rest after it; false when there is no comma.
bool SplitAtComma(std::string_view& text, std::string_view& part) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    part = text.substr(0, comma);
    text.remove_prefix(comma + 1);
    return true;
}

// strtoul on a bounded text: the value and the characters it took (0 when none).
size_t ReadHex(std::string_view text, uint32_t& value) {
    const std::string copy(text);
    char* end = nullptr;
    const unsigned long v = std::strtoul(copy.c_str(), &end, 16);
    value = static_cast<uint32_t>(v);
    return static_cast<size_t>(end - copy.c_str());
}

// SkipToken: past the blanks at the position, then past the word that follows, to the blank
// after it (or the end).
size_t SkipToken(std::string_view text, size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return at;
}

}  // namespace

void TrafficTypeTable::Clear() {
    types_.clear();
    patterns_.clear();
}

bool TrafficTypeTable::ParseLine(std::string_view line) {
    if (types_.size() >= kMaxTypes) return false;
    line = line.substr(0, kMaxLine);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    std::string_view rest = line.substr(equals + 1);
    std::string_view name, color, number;
    if (!SplitAtComma(rest, name) || !SplitAtComma(rest, color) || !SplitAtComma(rest, number))
        return false;

    TrafficType type;
    type.name = std::string(name.substr(0, kMaxName));
    ReadHex(color, type.color);
    type.number = static_cast<int32_t>(std::strtol(std::string(number).c_str(), nullptr, 10));

    const size_t index = types_.size();
    const size_t first_pattern = patterns_.size();
    for (size_t at = 0; patterns_.size() < kMaxPatterns && at < rest.size();
         at = SkipToken(rest, at)) {
        TrafficPattern pattern;
        pattern.type = index;
        const size_t taken = ReadHex(rest.substr(at), pattern.value);
        if (taken == 0) continue;
        const size_t colon = at + taken;
        pattern.mask = 0xFFFFFFFFu;
        if (colon < rest.size() && rest[colon] == ':') {
            uint32_t mask = 0;
            if (ReadHex(rest.substr(colon + 1), mask) != 0) pattern.mask = mask;
        }
        patterns_.push_back(pattern);
    }
    if (patterns_.size() == first_pattern) return false;
    types_.push_back(std::move(type));
    return true;
}

size_t TrafficTypeTable::Classify(uint32_t protocol_class, uint32_t subtype) const {
    const uint32_t key = (protocol_class << 16) | (subtype & 0xFFFF);
    for (size_t i = 1; i < patterns_.size(); ++i) {
        if ((key & patterns_[i].mask) == patterns_[i].value) return patterns_[i].type;
    }
    return 0;
}

TrafficTypeTable& TheTrafficTypes() {
    static TrafficTypeTable table = [] {
        TrafficTypeTable t;
        t.ParseLine(TrafficTypeTable::kDefaultLine);
        return t;
    }();
    return table;
}

int LoadTrafficTypes(const std::string& settings_file) {
    TrafficTypeTable& table = TheTrafficTypes();
    table.Clear();
    int read = 0;
    if (!settings_file.empty()) {
        // The section arrives as it would in a buffer of 32000 bytes: lines ended by NUL, the
        // whole ended by one more; what does not fit is cut off.
        size_t room = TrafficTypeTable::kSectionBuffer - 1;
        for (const std::string& line : platform::profile::Profile(settings_file).GetSection("Traffics")) {
            if (room <= 1) break;
            const std::string_view fits = std::string_view(line).substr(0, room - 1);
            room -= fits.size() + 1;
            if (table.ParseLine(fits)) ++read;
        }
    }
    if (read == 0) table.ParseLine(TrafficTypeTable::kDefaultLine);
    return settings_file.empty() ? 1 : read;
}

}  // namespace engine
