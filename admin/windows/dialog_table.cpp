#include "admin/windows/dialog_table.h"

namespace admin {

platform::ui::ControlTemplate& AddControl(platform::ui::DialogTemplate& table, platform::ui::ControlKind kind,
                                          std::string_view text, int id, int x, int y, int cx, int cy,
                                          unsigned style) {
    table.controls.push_back(platform::ui::MakeControl(kind, std::string(text), id, x, y, cx, cy, style));
    return table.controls.back();
}

}  // namespace admin
