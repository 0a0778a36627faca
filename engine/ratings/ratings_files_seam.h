#pragma once
// Where the database object meets the site rating files: they are loaded while the database
// opens, before the identity tables (whose sites take their categories from them). The call in
// force can be replaced (tests, and the ratings once they are built); until then there is nothing
// to load and loading succeeds.

#include <functional>

namespace engine {

struct RatingsFilesCalls {
    // LoadRatingsFiles () -> false when the rating files cannot be loaded (message 23).
    std::function<bool()> LoadRatingsFiles;
};

RatingsFilesCalls& RatingsFilesSeam();
RatingsFilesCalls DefaultRatingsFilesCalls();

}  // namespace engine
