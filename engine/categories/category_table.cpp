#include "engine/categories/category_table.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine_strings.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr unsigned kRatingNamesText = 32;
constexpr unsigned kDirectionNamesText = 101;
constexpr unsigned kTrafficKindNamesText = 102;
constexpr size_t kMaxRatingNamesChars = 255;
constexpr size_t kMaxKindNamesChars = 63;
constexpr char kRatingsSection[] = "Ratings";
constexpr char kDefaultRatingsKey[] = "Default";

std::string_view RatingsKey(std::string_view key) {
    return key.empty() ? kDefaultRatingsKey : key;
}

// Splits the text at `separator` into the slots, in order; slots without a piece stay empty.
template <typename Slot, size_t N>
void SplitInto(std::string_view text, char separator, std::array<Slot, N>& slots) {
    size_t start = 0;
    for (Slot& slot : slots) {
        if (start > text.size()) break;
        const size_t end = std::min(text.find(separator, start), text.size());
        slot = std::string(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

CategoryTable::CategoryTable() : CategoryTable(EngineStringText) {}

CategoryTable::CategoryTable(TextSource texts) : texts_(std::move(texts)) {}

bool CategoryTable::Load(const std::string& settings_file, std::string_view ratings_key) {
    if (Loaded()) return true;
    const std::optional<std::string_view> rating_names = texts_(kRatingNamesText);
    if (!rating_names) return false;

    const platform::profile::Profile ini(settings_file);
    const CategorySection section = ParseCategorySection(ini.GetSection("Categories"));
    aliases_ = section.aliases;
    names_ = section.names;
    name_order_ = NameOrderOf(section);
    count_ = static_cast<int>(section.named.size());
    version_ = section.version;

    rating_names_ = {};
    SplitInto(rating_names->substr(0, kMaxRatingNamesChars), ';', rating_names_);

    const std::string levels = ini.GetString(kRatingsSection, RatingsKey(ratings_key));
    for (uint32_t n = 0; n < kCategoryCount; ++n) {
        const char digit = n < levels.size() ? levels[n] : '0';
        const uint8_t level = digit >= '0' && digit <= '3' ? static_cast<uint8_t>(digit - '0') : 0;
        levels_[n].store(level, std::memory_order_relaxed);
    }

    traffic_kind_names_ = {};
    direction_names_ = {};
    if (const std::optional<std::string_view> text = texts_(kTrafficKindNamesText)) {
        SplitInto(text->substr(0, kMaxKindNamesChars), '/', traffic_kind_names_);
    }
    if (const std::optional<std::string_view> text = texts_(kDirectionNamesText)) {
        SplitInto(text->substr(0, kMaxKindNamesChars), '/', direction_names_);
    }

    loaded_.store(true, std::memory_order_release);
    return true;
}

uint32_t CategoryTable::Resolve(uint32_t n) const {
    return n < kCategoryCount ? static_cast<uint32_t>(aliases_[n]) : 0;
}

std::optional<std::string_view> CategoryTable::GetName(uint32_t n) const {
    const std::optional<std::string>& name = names_[Resolve(n)];
    if (!name) return std::nullopt;
    return std::string_view(*name);
}

uint8_t CategoryTable::GetRating(uint32_t n) const {
    if ((n & 0x80) != 0) return 0;
    return levels_[Resolve(n & 0xFF)].load(std::memory_order_relaxed);
}

uint32_t CategoryTable::SetRating(uint32_t n, uint8_t level) {
    if (n < kCategoryCount) levels_[n].store(level, std::memory_order_relaxed);
    return n;
}

bool CategoryTable::SaveRatings(const std::string& settings_file, std::string_view key) const {
    std::string digits(kCategoryCount, '0');
    for (uint32_t n = 0; n < kCategoryCount; ++n) {
        digits[n] = static_cast<char>('0' + levels_[n].load(std::memory_order_relaxed));
    }
    platform::profile::Profile ini(settings_file);
    return ini.WriteString(kRatingsSection, RatingsKey(key), digits) ==
           platform::profile::Error::kSuccess;
}

std::string_view CategoryTable::GetRatingName(uint32_t level) const {
    if (level >= rating_names_.size()) return "#Error#";
    return rating_names_[level];
}

std::optional<std::string_view> CategoryTable::GetTrafficKindName(uint32_t kind) const {
    if (kind >= traffic_kind_names_.size() || !traffic_kind_names_[kind]) return std::nullopt;
    return std::string_view(*traffic_kind_names_[kind]);
}

std::optional<std::string_view> CategoryTable::GetDirectionName(uint32_t direction) const {
    if (direction >= direction_names_.size() || !direction_names_[direction]) return std::nullopt;
    return std::string_view(*direction_names_[direction]);
}

CategoryTable& EngineCategoryTable() {
    static CategoryTable table;
    return table;
}

}  // namespace engine
