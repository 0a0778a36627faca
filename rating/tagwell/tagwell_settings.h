#pragma once
// Tagwell.cfg in the current directory: [Tagwelline] names the files and the run's options,
// [State] the lines to rate and the line being rated, [Cache] the page texts when Cache is set.

#include <string>

namespace rating {

inline constexpr char kTagwellSection[] = "Tagwelline";
inline constexpr char kStateSection[] = "State";
inline constexpr char kCacheSection[] = "Cache";

struct TagwellSettings {
    std::string settings_file;
    std::string input_file;
    std::string output_file;
    std::string log_file;
    std::string category_file;
    std::string keyword_file;
    int num_thread = 1;  // at least 1; 1 rates on the main thread
    int cache = 0;
    int wait_seconds = 600;
    std::string proxy_server;
    int proxy_port = 80;
    int line_start = 0;
    int line_end = 0;
};

// The settings of the Tagwell.cfg in `directory`, each missing one at its default (the files
// named after `directory`).
TagwellSettings ReadTagwellSettings(const std::string& directory);

}  // namespace rating
