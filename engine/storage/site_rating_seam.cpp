#include "engine/storage/site_rating_seam.h"

#include "engine/ratings/site_ratings.h"

namespace engine {

SiteRatingCalls DefaultSiteRatingCalls() {
    return SiteRatingCalls{
        [](uint32_t address, uint32_t* category, std::string_view name) {
            return Ratings().LookupSiteCategory(address, category, name);
        },
        [](uint32_t* category, std::string_view name) {
            return Ratings().LookupNameCategory(category, name);
        },
        [](std::string_view site_text, uint32_t category) {
            Ratings().StoreUserRating(site_text, category);
        },
    };
}

SiteRatingCalls& SiteRatingSeam() {
    static SiteRatingCalls calls = DefaultSiteRatingCalls();
    return calls;
}

}  // namespace engine
