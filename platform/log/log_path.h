#pragma once
// How a log file's name in the system's own form becomes a native path.

#include <string>
#include <string_view>

namespace platform::log::detail {

std::string NativeLogPath(std::string_view path);

}  // namespace platform::log::detail
