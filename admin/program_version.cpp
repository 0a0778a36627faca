#include "admin/program_version.h"

namespace admin {

std::string VersionText(const std::optional<platform::process::VersionStamp>& stamp) {
    if (!stamp) return "4.0.0.228";
    return std::to_string(stamp->major) + "." + std::to_string(stamp->minor) + ".0." + std::to_string(stamp->build);
}

std::string ReleaseText(const std::optional<platform::process::VersionStamp>& stamp) {
    if (!stamp) return "4.0, build 228";
    return std::to_string(stamp->major) + "." + std::to_string(stamp->minor) + ", build " + std::to_string(stamp->build);
}

std::optional<platform::process::VersionStamp> ProgramVersion() {
    return platform::process::ReadVersionStamp("/proc/self/exe");
}

}  // namespace admin
