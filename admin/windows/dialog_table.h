#pragma once
// Writing the program's dialog tables row by row, as their resource scripts list the controls.

#include <string_view>

#include "platform/ui/wx/dialog_template.h"

namespace admin {

// The id of static texts nobody reaches.
inline constexpr int IDC_STATIC = -1;

// Appends a control at x, y of size cx, cy (dialog units); answers it for further settings.
platform::ui::ControlTemplate& AddControl(platform::ui::DialogTemplate& table, platform::ui::ControlKind kind,
                                          std::string_view text, int id, int x, int y, int cx, int cy,
                                          unsigned style = 0);

}  // namespace admin
