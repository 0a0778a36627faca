#pragma once
// The tip of a tray icon: at most 63 characters, as the notification area keeps them.

#include <string>
#include <string_view>

namespace platform::ui {

constexpr std::size_t kTrayTipMax = 63;
std::string TrayTip(std::string_view text);

}  // namespace platform::ui
