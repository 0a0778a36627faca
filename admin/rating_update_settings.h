#pragma once
// The engine's ratings update settings in [Ratings] of the settings file: whether automatic
// updates run, the update server's name and the time of the next update. The engine reads them
// when it starts.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/error.h"

namespace admin {

// The settings file as the settings dialogs open it: relative to the program directory, the
// current directory.
inline constexpr char kEngineSettingsFile[] = ".\\vtldata.ini";

// The longest server name read (the engine reads no more either).
inline constexpr size_t kRatingServerChars = 259;

struct RatingUpdateSettings {
    int32_t enable_updates = 0;  // `Enable Updates`: 0 off, 1 on
    std::string server;          // `Server`, empty by default
    int64_t next_update = 0;     // `NextUpdate`: seconds since 1970; 0 not set, -1 never
};

RatingUpdateSettings ReadRatingUpdateSettings(std::string_view settings_file = kEngineSettingsFile);
// Writes the two numbers as unsigned decimal texts and the server as it stands; the first
// failure, or success.
platform::fs::Error WriteRatingUpdateSettings(const RatingUpdateSettings& settings,
                                              std::string_view settings_file = kEngineSettingsFile);

}  // namespace admin
