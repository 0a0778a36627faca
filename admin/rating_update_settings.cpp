#include "admin/rating_update_settings.h"

#include "platform/profile/profile.h"

namespace admin {
namespace {

constexpr char kRatingsSection[] = "Ratings";

}  // namespace

RatingUpdateSettings ReadRatingUpdateSettings(std::string_view settings_file) {
    const platform::profile::Profile settings{std::string(settings_file)};
    RatingUpdateSettings s;
    s.enable_updates = settings.GetInt(kRatingsSection, "Enable Updates", 0);
    s.server = settings.GetString(kRatingsSection, "Server", "");
    if (s.server.size() > kRatingServerChars) s.server.resize(kRatingServerChars);
    s.next_update = settings.GetInt(kRatingsSection, "NextUpdate", 0);
    return s;
}

platform::fs::Error WriteRatingUpdateSettings(const RatingUpdateSettings& s, std::string_view settings_file) {
    platform::profile::Profile settings{std::string(settings_file)};
    const auto unsigned_text = [](int64_t n) { return std::to_string(static_cast<uint32_t>(n)); };
    platform::fs::Error first = settings.WriteString(kRatingsSection, "Enable Updates", unsigned_text(s.enable_updates));
    const platform::fs::Error server = settings.WriteString(kRatingsSection, "Server", s.server);
    if (platform::fs::Succeeded(first)) first = server;
    const platform::fs::Error next = settings.WriteString(kRatingsSection, "NextUpdate", unsigned_text(s.next_update));
    if (platform::fs::Succeeded(first)) first = next;
    return first;
}

}  // namespace admin
