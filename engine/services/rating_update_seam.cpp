#include "engine/services/rating_update_seam.h"

namespace engine {

RatingUpdateCalls DefaultRatingUpdateCalls() {
    RatingUpdateCalls calls;
    calls.StartRatingUpdate = [] {};
    return calls;
}

RatingUpdateCalls& RatingUpdateSeam() {
    static RatingUpdateCalls calls = DefaultRatingUpdateCalls();
    return calls;
}

}  // namespace engine
