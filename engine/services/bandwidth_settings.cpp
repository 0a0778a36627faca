#include "engine/services/bandwidth_settings.h"

#include "engine/services/profile_numbers.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

using platform::fs::Error;
using platform::profile::Profile;
using platform::profile::ProfileEdit;

constexpr char kSection[] = "Config";

}  // namespace

bool ReadBandwidthConfig(console::BandwidthConfig* c) {
    const Profile ini(EngineSettingsPath());
    c->WANBandwidth = static_cast<std::uint32_t>(ini.GetInt(kSection, "WANBandwidth", 1543000));
    c->ThresholdCritical = static_cast<std::uint32_t>(ini.GetInt(kSection, "ThresholdCritical", 50));
    c->ThresholdAttention = static_cast<std::uint32_t>(ini.GetInt(kSection, "ThresholdAttention", 30));
    return true;
}

bool WriteBandwidthConfig(const console::BandwidthConfig& c) {
    const Error written = Profile(EngineSettingsPath()).Edit([&](ProfileEdit& edit) {
        Error error = edit.WriteString(kSection, "WANBandwidth", UIntText(c.WANBandwidth));
        if (error == Error::kSuccess) {
            error = edit.WriteString(kSection, "ThresholdCritical", UIntText(c.ThresholdCritical));
        }
        if (error == Error::kSuccess) {
            error = edit.WriteString(kSection, "ThresholdAttention", UIntText(c.ThresholdAttention));
        }
        return error;
    });
    return written == Error::kSuccess;
}

}  // namespace engine
