#include "admin/windows/dialog_table.h"

namespace admin {

platform::ui::ControlTemplate& AddControl(platform::ui::DialogTemplate& table, platform::ui::ControlKind kind,
                                          std::string_view text, int id, int x, int y, int cx, int cy,
                                          unsigned style) {
    platform::ui::ControlTemplate c;
    c.kind = kind;
    c.text = std::string(text);
    c.id = id;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    table.controls.push_back(std::move(c));
    return table.controls.back();
}

}  // namespace admin
