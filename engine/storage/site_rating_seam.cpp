#include "engine/storage/site_rating_seam.h"

namespace engine {

SiteRatingCalls DefaultSiteRatingCalls() {
    return SiteRatingCalls{
        [](uint32_t, uint32_t* category, std::string_view) {
            *category = 0;
            return false;
        },
        [](uint32_t* category, std::string_view) {
            *category = 0;
            return false;
        },
        [](std::string_view, uint32_t) {},
    };
}

SiteRatingCalls& SiteRatingSeam() {
    static SiteRatingCalls calls = DefaultSiteRatingCalls();
    return calls;
}

}  // namespace engine
