#include "engine/ratings/ratings_files_seam.h"

#include "engine/ratings/site_ratings.h"

namespace engine {

RatingsFilesCalls DefaultRatingsFilesCalls() {
    RatingsFilesCalls calls;
    calls.LoadRatingsFiles = [](const std::string& database_path) {
        return Ratings().LoadRatingsFiles(database_path);
    };
    return calls;
}

RatingsFilesCalls& RatingsFilesSeam() {
    static RatingsFilesCalls calls = DefaultRatingsFilesCalls();
    return calls;
}

}  // namespace engine
