#include "console/traffic_type_list.h"

#include <cstdlib>

#include "platform/profile/profile.h"

namespace console {
namespace {

bool IsTrafficBlank(char c) { return c == ' ' || c == '\t'; }

int TrafficHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal number at `at` (blanks before it skipped, an optional "0x"), as the C library's
// scanf reads "%x": the value, and where it ended; false when no digit stands there.
bool ScanTrafficHex(std::string_view text, std::size_t* at, std::uint32_t* value) {
    std::size_t p = *at;
    while (p < text.size() && IsTrafficBlank(text[p])) ++p;
    if (p + 2 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
        TrafficHexDigit(text[p + 2]) >= 0) {
        p += 2;
    }
    std::uint32_t v = 0;
    const std::size_t first = p;
    for (; p < text.size() && TrafficHexDigit(text[p]) >= 0; ++p) {
        v = v << 4 | static_cast<std::uint32_t>(TrafficHexDigit(text[p]));
    }
    if (p == first) return false;
    *value = v;
    *at = p;
    return true;
}

// The text up to the next comma, the rest moving behind it; the whole rest when there is none.
std::string_view TakeTrafficField(std::string_view* rest) {
    const std::size_t comma = rest->find(',');
    const std::string_view field = rest->substr(0, comma);
    *rest = comma == std::string_view::npos ? std::string_view() : rest->substr(comma + 1);
    return field;
}

}  // namespace

CTrafficTypeList::CTrafficTypeList() { Load(nullptr); }

bool CTrafficTypeList::Load(const std::string* file) {
    type_count_ = 0;
    range_count_ = 0;
    if (file != nullptr) {
        // Lines ended by a NUL and the whole by one more, as a buffer of that size holds them;
        // what does not fit is cut off.
        std::size_t room = kSectionBytes - 1;
        for (const std::string& line : platform::profile::Profile(*file).GetSection("Traffics")) {
            if (room <= 1) break;
            const std::string_view fits = std::string_view(line).substr(0, room - 1);
            room -= fits.size() + 1;
            ParseLine(fits);
        }
    }
    const bool loaded = type_count_ != 0;
    if (!loaded) ParseLine(kDefaultLine);
    return file == nullptr || loaded;
}

bool CTrafficTypeList::ParseLine(std::string_view line) {
    if (type_count_ >= kMaxTypes) return false;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    std::string_view rest = line.substr(equals + 1);
    TrafficTypeEntry& entry = types_[static_cast<std::size_t>(type_count_)];
    entry.name = std::string(TakeTrafficField(&rest));
    const std::string color(TakeTrafficField(&rest));
    entry.color = static_cast<std::uint32_t>(std::strtoul(color.c_str(), nullptr, 16));
    const std::string number(TakeTrafficField(&rest));
    entry.number = static_cast<std::uint32_t>(std::strtol(number.c_str(), nullptr, 10));
    if (!ParseRanges(rest, static_cast<std::uint32_t>(type_count_))) return false;
    ++type_count_;
    return true;
}

bool CTrafficTypeList::ParseRanges(std::string_view text, std::uint32_t type) {
    bool added = false;
    std::size_t at = 0;
    while (range_count_ < kMaxRanges && at < text.size()) {
        TrafficRange& range = ranges_[static_cast<std::size_t>(range_count_)];
        range.mask = 0xFFFFFFFF;
        std::size_t p = at;
        if (ScanTrafficHex(text, &p, &range.value)) {
            if (p < text.size() && text[p] == ':') {
                ++p;
                ScanTrafficHex(text, &p, &range.mask);
            }
            range.type = type;
            ++range_count_;
            added = true;
        }
        // Past the blanks and the item that follows them.
        while (at < text.size() && IsTrafficBlank(text[at])) ++at;
        while (at < text.size() && !IsTrafficBlank(text[at])) ++at;
    }
    return added;
}

std::uint32_t CTrafficTypeList::Color(int index) const {
    return index >= 0 && index < type_count_ ? types_[static_cast<std::size_t>(index)].color : 0;
}

std::string_view CTrafficTypeList::Name(int index) const {
    return index >= 0 && index < type_count_ ? std::string_view(types_[static_cast<std::size_t>(index)].name)
                                             : std::string_view();
}

std::uint32_t CTrafficTypeList::Number(int index) const {
    return index >= 0 && index < type_count_ ? types_[static_cast<std::size_t>(index)].number : 0;
}

CTrafficTypeList& TheTrafficTypeList() {
    static CTrafficTypeList list;
    return list;
}

}  // namespace console
