#pragma once
// The version the About box names: the build's stamp of the running program.

#include <optional>
#include <string>

#include "platform/process/version_stamp.h"

namespace admin {

// "major.minor.0.build" ("4.0.0.228"); the release's own text when there is no stamp.
std::string VersionText(const std::optional<platform::process::VersionStamp>& stamp);
// "major.minor, build N" ("4.0, build 228"), for the notice.
std::string ReleaseText(const std::optional<platform::process::VersionStamp>& stamp);
// The running program's stamp.
std::optional<platform::process::VersionStamp> ProgramVersion();

}  // namespace admin
