#include "platform/log/log_path.h"

#include <algorithm>

namespace platform::log::detail {

std::string NativeLogPath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

}  // namespace platform::log::detail
