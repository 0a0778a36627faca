#include "engine/services/rating_update_seam.h"

#include "engine/services/rating_update.h"

namespace engine {

RatingUpdateCalls DefaultRatingUpdateCalls() {
    RatingUpdateCalls calls;
    calls.StartRatingUpdate = StartRatingUpdate;
    calls.StopRatingUpdate = StopRatingUpdate;
    return calls;
}

RatingUpdateCalls& RatingUpdateSeam() {
    static RatingUpdateCalls calls = DefaultRatingUpdateCalls();
    return calls;
}

}  // namespace engine
