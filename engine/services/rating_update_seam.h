#pragma once
// Where the daily expiry meets the ratings update: it starts an update when one is due. The call
// in force can be replaced (tests, and the ratings update once it is built); until then no update
// is ever due.

#include <functional>

namespace engine {

struct RatingUpdateCalls {
    // StartRatingUpdate (): starts the ratings-update thread when an update is due.
    std::function<void()> StartRatingUpdate;
};

RatingUpdateCalls& RatingUpdateSeam();
RatingUpdateCalls DefaultRatingUpdateCalls();

}  // namespace engine
