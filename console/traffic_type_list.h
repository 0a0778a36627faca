#pragma once
// The console's traffic types: named, coloured groups of traffic that reports coloured by traffic
// type (ColorBy 3) use as their classes. One list for the program, loaded at start-up from the
// section [Traffics] of vtl.cfg, which has the line format of the engine's own traffic types:
//
//   key=name,colour,number,range range ...
//
// the colour in hexadecimal (blanks before it allowed), the number in decimal, each range "%x:%x"
// (value, then mask) or a lone hexadecimal value whose mask is then 0xFFFFFFFF. A type counts only
// when its line gave at least one range. The console reads the count, the colours and the names;
// the numbers and ranges are kept as loaded.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

struct TrafficTypeEntry {
    std::string name;
    std::uint32_t color = 0;  // COLORREF, 0x00BBGGRR
    std::uint32_t number = 0;
};

struct TrafficRange {
    std::uint32_t mask = 0;
    std::uint32_t value = 0;
    std::uint32_t type = 0;  // index of its type in the list
};

class CTrafficTypeList {
public:
    static constexpr int kMaxTypes = 30;
    static constexpr int kMaxRanges = 300;
    // What the section may hold, as a buffer of that size would take it.
    static constexpr std::size_t kSectionBytes = 32000;
    // The type that stands when no line gave one.
    static constexpr char kDefaultLine[] = "0!=All, C0C0C0,0,00000000:00000000";

    // Holds the default type only.
    CTrafficTypeList();

    // Empties the list; with a file, parses each line of its section Traffics. When no type was
    // loaded the default type stands. False when a file was given and none of its lines gave a
    // type.
    bool Load(const std::string* file);
    bool Load(const std::string& file) { return Load(&file); }

    // One line of the section: false when it added no type (30 types held, or no range).
    bool ParseLine(std::string_view line);
    // The ranges of `text` for type `type`; true when at least one was added.
    bool ParseRanges(std::string_view text, std::uint32_t type);

    int Count() const { return type_count_; }
    // Colour and name of type `index`; 0 and an empty name outside the list.
    std::uint32_t Color(int index) const;
    std::string_view Name(int index) const;
    std::uint32_t Number(int index) const;
    int RangeCount() const { return range_count_; }
    const TrafficRange& Range(int index) const { return ranges_[static_cast<std::size_t>(index)]; }

private:
    int type_count_ = 0;
    std::array<TrafficTypeEntry, kMaxTypes> types_{};
    int range_count_ = 0;
    std::array<TrafficRange, kMaxRanges> ranges_{};
};

// The console's one list.
CTrafficTypeList& TheTrafficTypeList();

}  // namespace console
