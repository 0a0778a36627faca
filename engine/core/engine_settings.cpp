#include "engine/core/engine_settings.h"

#include <cstdlib>

namespace engine {

EngineSettings& Settings() {
    static EngineSettings settings;
    return settings;
}

void ResetSettings() { Settings() = EngineSettings{}; }

uint32_t DBTimeIntervalFromSetting(int value) {
    return value < 60 ? 60u : static_cast<uint32_t>(value);
}

int UserQueryIntervalFromSetting(int value) { return value < 300 ? 300 : value; }

int MediumFromSettings(int token_ring, int fddi) {
    if (fddi != 0) return kMediumFddi;
    if (token_ring != 0) return kMediumTokenRing;
    return kMediumEthernet;
}

std::string PlaybackScriptPath(const std::string& value) {
    if (value.empty()) return value;
    // A slash names a folder here just as a backslash does.
    if (value.find_first_of("\\/:") != std::string::npos) return value;
    return ".\\" + value;
}

bool IncludeIntranetFromText(const std::string& text) { return std::atoi(text.c_str()) != 0; }

int AnalysisThreadCount(int multi_cpu, int processors) {
    int n = multi_cpu < 1 ? 1 : multi_cpu;
    if (n > processors) n = processors < 2 ? processors : 2;
    if (n > 2) n = 2;
    return n < 1 ? 1 : n;
}

}  // namespace engine
