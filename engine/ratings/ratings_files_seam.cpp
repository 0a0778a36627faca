#include "engine/ratings/ratings_files_seam.h"

namespace engine {

RatingsFilesCalls DefaultRatingsFilesCalls() {
    RatingsFilesCalls calls;
    calls.LoadRatingsFiles = [] { return true; };
    return calls;
}

RatingsFilesCalls& RatingsFilesSeam() {
    static RatingsFilesCalls calls = DefaultRatingsFilesCalls();
    return calls;
}

}  // namespace engine
