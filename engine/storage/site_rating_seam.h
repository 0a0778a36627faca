#pragma once
// Where the identity tables meet the site ratings: category lookups by address and name (run
// under an identity table's lock; the ratings lock comes after it) and the user rating that the
// console sets for a site. The calls in force can be replaced (tests); the defaults are the
// engine's ratings.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

struct SiteRatingCalls {
    // LookupSiteCategory (address or 0, out category, site name) -> true when rated; the out
    // category is 0 otherwise.
    std::function<bool(uint32_t address, uint32_t* category, std::string_view name)>
        LookupSiteCategory;
    // LookupNameCategory (out category, news group name) -> true when rated.
    std::function<bool(uint32_t* category, std::string_view name)> LookupNameCategory;
    // Stores the user rating `category` for the site whose key text is `site_text` (its name
    // without a trailing dot, or its dotted address).
    std::function<void(std::string_view site_text, uint32_t category)> StoreUserRating;
};

SiteRatingCalls& SiteRatingSeam();
SiteRatingCalls DefaultSiteRatingCalls();

}  // namespace engine
