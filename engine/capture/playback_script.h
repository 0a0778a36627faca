#pragma once
// The playback script: a settings file named by [Playback] `Script` in vtldata.ini, whose
// [Playback] section sets up a playback and whose [Record] section a recording.

#include <cstdint>
#include <string>

namespace engine {

struct PlaybackSettings {
    std::string DataFile;  // empty: no playback
    int32_t Loop = 0;      // extra passes over the file; 0: without end
    float Speed = 1.0f;    // pace factor; 0: no pacing; below 0: no playback
};

struct RecordSettings {
    std::string DataFile;  // empty: no recording
    int32_t Reset = 0;     // minutes after which the file starts again from its header; 0: never
};

PlaybackSettings ReadPlaybackSettings(const std::string& script);
RecordSettings ReadRecordSettings(const std::string& script);

// `Speed` is a decimal text read by its leading number, as a C conversion reads it ("abc" is 0).
float SpeedFromText(const std::string& text);

}  // namespace engine
