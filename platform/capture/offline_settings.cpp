#include "platform/capture/offline_settings.h"

#include <filesystem>

#include "platform/fs/machine_root.h"
#include "platform/registry/registry.h"

namespace platform::capture {

std::optional<OfflineAdapterSettings> ReadOfflineAdapterSettings() {
    registry::Key setup;
    if (registry::Key::Open(registry::kSetupKey, &setup) != fs::Error::kSuccess) return std::nullopt;
    const std::optional<std::string> file = setup.GetString(kAdapterPcapFileValue);
    if (!file || file->empty()) return std::nullopt;
    OfflineAdapterSettings settings;
    std::filesystem::path path(*file);
    if (path.is_relative()) path = std::filesystem::path(fs::MachineRoot()) / path;
    settings.pcap_file = path.lexically_normal().string();
    settings.paced = setup.GetDword(kAdapterPcapPacedValue).value_or(0) != 0;
    return settings;
}

std::string SentFramesPath() {
    return (std::filesystem::path(fs::RunDir()) / kSentFramesFileName).string();
}

}  // namespace platform::capture
