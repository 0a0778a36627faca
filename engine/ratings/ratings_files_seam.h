#pragma once
// Where the database object meets the site rating files: they are loaded while the database
// opens, before the identity tables (whose sites take their categories from them). The call in
// force can be replaced (tests); the default loads the engine's ratings.

#include <functional>
#include <string>

namespace engine {

struct RatingsFilesCalls {
    // LoadRatingsFiles (database path without extension) -> false when the rating files cannot
    // be loaded (message 23).
    std::function<bool(const std::string& database_path)> LoadRatingsFiles;
};

RatingsFilesCalls& RatingsFilesSeam();
RatingsFilesCalls DefaultRatingsFilesCalls();

}  // namespace engine
