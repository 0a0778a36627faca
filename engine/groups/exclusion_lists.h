#pragma once
// The two exclusion lists of [VTLDATA]:
//   "Exclude" (at most 254 characters): up to 10 places, each a dotted IPv4 address ended by a
//     separator. ";" ends a plain entry, whose traffic is kept out of the statistics file and
//     whose sessions out of the access log. "-" and ":" join the entry before them and the one
//     after into a pair that takes two places: a "-" pair excludes its inclusive range, a ":"
//     pair nothing. Text after the last separator is not taken.
//   "Exclude User" (at most 159 characters): up to 10 user names separated by ";", each cut to 15
//     characters, that name discovery never takes as a machine's user.
// Each list is read once, by the first test, whichever thread makes it; a change of the file
// takes effect at the next engine start. A malformed "Exclude" is logged once and leaves the
// list empty.

#include <bitset>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char kExcludeBadFormat[] = "Exclude list has bad format";
inline constexpr char kExcludeBadEntry[] = "Exclude list has bad entry";

// One place of the "Exclude" list.
enum class ExcludeKind : uint8_t {
    kAddress = 0,   // a plain entry
    kRangeLow = 1,  // "-" pair
    kRangeHigh = 2,
    kColonFirst = 3,  // ":" pair
    kColonSecond = 4,
};

struct ExcludePlace {
    uint32_t address = 0;  // stored form: first octet in the lowest byte
    ExcludeKind kind = ExcludeKind::kAddress;
    friend bool operator==(const ExcludePlace&, const ExcludePlace&) = default;
};

struct ExcludeAddressList {
    enum class Status { kGood, kBadFormat, kBadEntry };
    Status status = Status::kGood;
    std::vector<ExcludePlace> places;  // empty unless good
};

// Parses the "Exclude" text (already cut to its 254 characters).
ExcludeAddressList ParseExcludeAddresses(std::string_view text);
// Splits the "Exclude User" text (already cut to its 159 characters).
std::vector<std::string> ParseExcludeUsers(std::string_view text);
// Whether the address (stored form) is excluded by the places.
bool MatchesExcludePlaces(const std::vector<ExcludePlace>& places, uint32_t address);

class ExclusionLists {
  public:
    using LogLine = std::function<void(std::string_view)>;

    ExclusionLists(std::string settings_file, LogLine log);
    ExclusionLists(const ExclusionLists&) = delete;
    ExclusionLists& operator=(const ExclusionLists&) = delete;

    bool IsExcludedAddress(uint32_t address);
    // Compared without regard to case.
    bool IsExcludedUser(std::string_view name);

  private:
    void LoadAddresses();
    void LoadUsers();

    const std::string settings_file_;
    const LogLine log_;
    std::once_flag addresses_once_;
    std::once_flag users_once_;
    std::vector<ExcludePlace> places_;
    std::vector<std::string> users_;
};

// The engine's lists, read from its settings file, malformed lists logged to the engine log.
ExclusionLists& EngineExclusionLists();
bool IsExcludedAddress(uint32_t address);
bool IsExcludedUser(std::string_view name);

}  // namespace engine
