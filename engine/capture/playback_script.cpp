#include "engine/capture/playback_script.h"

#include <charconv>
#include <cmath>

#include "platform/profile/profile.h"

namespace engine {

float SpeedFromText(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    // from_chars takes no leading plus, which the C conversion accepts.
    if (start < text.size() && text[start] == '+') ++start;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    if (error != std::errc() || std::isnan(value)) return 0.0f;
    return value;
}

PlaybackSettings ReadPlaybackSettings(const std::string& script) {
    const platform::profile::Profile profile(script);
    PlaybackSettings s;
    s.DataFile = profile.GetString("Playback", "DataFile");
    s.Loop = profile.GetInt("Playback", "Loop", 0);
    s.Speed = SpeedFromText(profile.GetString("Playback", "Speed", "1.0"));
    return s;
}

RecordSettings ReadRecordSettings(const std::string& script) {
    const platform::profile::Profile profile(script);
    RecordSettings s;
    s.DataFile = profile.GetString("Record", "DataFile");
    s.Reset = profile.GetInt("Record", "Reset", 0);
    return s;
}

}  // namespace engine
