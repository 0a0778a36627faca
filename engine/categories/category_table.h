#pragma once
// The content categories of remote sites, numbered 0-127: each number's display name, the number
// it stands for (an alias), its rating level (0 "Not Rated", 1 "Neutral", 2 "Unproductive",
// 3 "Productive") and its place among the named categories sorted by name, with the display
// names of the three traffic kinds and the two traffic directions.
//
// Filled from the settings file ([Categories], [Ratings]) while the engine library loads, and
// marked unloaded at the engine's stop; only the rating levels change in between, from the
// console, while every thread reads them, so each level is an atomic byte. The rest is written by
// Load alone, before the engine's threads start, and read without a lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/categories/category_section.h"

namespace engine {

class CategoryTable {
  public:
    // The engine's texts by identifier (32 rating levels, 101 directions, 102 traffic kinds).
    using TextSource = std::function<std::optional<std::string_view>(unsigned id)>;

    CategoryTable();  // the engine's string table
    explicit CategoryTable(TextSource texts);
    CategoryTable(const CategoryTable&) = delete;
    CategoryTable& operator=(const CategoryTable&) = delete;

    // Fills the table from the settings file, taking the levels from [Ratings] `ratings_key`
    // (empty: "Default"). Does the work once; later calls answer true at once. False, the table
    // left empty for another try, when text 32 is missing.
    bool Load(const std::string& settings_file, std::string_view ratings_key = {});
    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
    // The engine's stop: the next Load reads the settings file again, so that an engine started
    // anew in the same process takes the categories as they are then. The contents stay until
    // that Load, for a thread the stop left behind.
    void Unload() { loaded_.store(false, std::memory_order_release); }

    // The number n stands for: itself when named, its target when an alias, 0 when not mentioned
    // and from 128 up.
    uint32_t Resolve(uint32_t n) const;
    // The name of Resolve(n); nothing when that number has none.
    std::optional<std::string_view> GetName(uint32_t n) const;
    // 0 when bit 7 of n is set (no category); otherwise the level of Resolve(n & 0xFF).
    uint8_t GetRating(uint32_t n) const;
    // Sets the level of category n itself (no alias resolution); from 128 up nothing changes.
    // Returns n.
    uint32_t SetRating(uint32_t n, uint8_t level);
    // The number of named categories.
    int GetCount() const { return count_; }
    // Writes [Ratings] `key` (empty: "Default") as 128 digits, the level of each category.
    bool SaveRatings(const std::string& settings_file, std::string_view key = {}) const;

    // The name of level 0-3; "#Error#" above 3.
    std::string_view GetRatingName(uint32_t level) const;
    // The name of traffic kind 0-2 (data, network overhead, error); nothing otherwise.
    std::optional<std::string_view> GetTrafficKindName(uint32_t kind) const;
    // The name of direction 0-1 (incoming, outgoing); nothing otherwise.
    std::optional<std::string_view> GetDirectionName(uint32_t direction) const;

    // Reports sort categories by this place in the name order (0 for a number without a name).
    int32_t NameOrder(uint32_t n) const { return n < kCategoryCount ? name_order_[n] : 0; }
    // The category list's version, which the ratings update sends.
    int32_t Version() const { return version_; }

  private:
    TextSource texts_;
    std::atomic<bool> loaded_{false};
    std::array<std::atomic<uint8_t>, kCategoryCount> levels_{};
    std::array<int32_t, kCategoryCount> name_order_{};
    std::array<int32_t, kCategoryCount> aliases_{};
    std::array<std::optional<std::string>, kCategoryCount> names_;
    std::array<std::string, 4> rating_names_;
    std::array<std::optional<std::string>, 3> traffic_kind_names_;
    std::array<std::optional<std::string>, 2> direction_names_;
    int count_ = 0;
    int32_t version_ = 0;
};

// The engine's one table.
CategoryTable& EngineCategoryTable();

}  // namespace engine
