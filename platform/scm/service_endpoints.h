#pragma once
// Where a service's endpoints lie under the machine root, shared by the service side and the
// manager side of the layer.

#include <string>
#include <string_view>

namespace platform::scm {

// Set in the environment of a service process that the manager started: the service's name. A
// dispatcher without it was not started by the manager.
inline constexpr const char* kServiceNameVariable = "VANTREL_SERVICE";

// A name that can name a service's endpoints: not empty, at most 80 characters, no path
// separator and not a dot name.
bool IsValidServiceName(std::string_view name);

// The registry key of a registered service, below HKLM, and its value naming the program.
std::string ServiceKeyPath(std::string_view name);
inline constexpr const char* kImagePathValue = "ImagePath";

// run/<name>.service: the control socket, there while the service's dispatcher runs.
std::string ControlSocketPath(std::string_view name);
// run/<name>.status: the last status the service reported and its process id.
std::string StatusFilePath(std::string_view name);

// The status file: the 28-byte status record followed by the process id (u32 little-endian).
inline constexpr std::size_t kStatusFileSize = 32;

}  // namespace platform::scm
