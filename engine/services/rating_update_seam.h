#pragma once
// Where the daily expiry and the engine's stop meet the ratings update: the expiry starts an
// update when one is due, the stop waits for a running one. The calls in force can be replaced
// (tests).

#include <functional>

namespace engine {

struct RatingUpdateCalls {
    // StartRatingUpdate (): starts the ratings-update thread when an update is due.
    std::function<void()> StartRatingUpdate;
    // StopRatingUpdate (): after the stop event is set, waits for a running update's thread.
    std::function<void()> StopRatingUpdate;
};

RatingUpdateCalls& RatingUpdateSeam();
RatingUpdateCalls DefaultRatingUpdateCalls();

}  // namespace engine
