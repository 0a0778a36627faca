#include "platform/ui/wx/common_dialog_logic.h"

#include <cstdlib>

namespace platform::ui {
std::string WithDefaultExtension(std::string_view path, std::string_view ext) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (ext.empty() || name.empty() || name.find('.') != std::string_view::npos) return std::string(path);
    return std::string(path) + "." + std::string(ext);
}

gdi::LOGFONT LogFontOf(const ChosenFont& font) {
    gdi::LOGFONT lf;
    lf.lfHeight = -((font.points * 96 + 36) / 72);
    lf.lfWeight = font.bold ? 700 : 400;
    lf.lfItalic = font.italic ? 1 : 0;
    lf.lfUnderline = font.underline ? 1 : 0;
    lf.lfStrikeOut = font.strike_out ? 1 : 0;
    lf.SetFaceName(font.face);
    return lf;
}

ChosenFont ChosenFontOf(const gdi::LOGFONT& lf) {
    ChosenFont font;
    font.face = lf.FaceName();
    // A positive height is the cell's; the character height is about four fifths of it.
    const int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 4 / 5;
    font.points = pixels == 0 ? 10 : (pixels * 72 + 48) / 96;
    font.bold = lf.lfWeight >= 600;
    font.italic = lf.lfItalic != 0;
    font.underline = lf.lfUnderline != 0;
    font.strike_out = lf.lfStrikeOut != 0;
    return font;
}

DialogTemplate PrintSetupTable() {
    DialogTemplate t;
    t.id = 1546;
    t.caption = "Print Setup";
    t.cx = 210;
    t.cy = 92;
    t.controls = {
        MakeControl(ControlKind::kGroupBox, "Paper", -1, 7, 7, 90, 52),
        MakeControl(ControlKind::kRadioButton, "A&4", kIdPaperA4, 14, 20, 70, 10, kGroupStart),
        MakeControl(ControlKind::kRadioButton, "&Letter", kIdPaperLetter, 14, 36, 70, 10),
        MakeControl(ControlKind::kGroupBox, "Orientation", -1, 104, 7, 99, 52),
        MakeControl(ControlKind::kRadioButton, "P&ortrait", kIdPortrait, 111, 20, 80, 10, kGroupStart),
        MakeControl(ControlKind::kRadioButton, "L&andscape", kIdLandscape, 111, 36, 80, 10),
        MakeControl(ControlKind::kDefaultButton, "OK", 1, 99, 70, 50, 14),
        MakeControl(ControlKind::kButton, "Cancel", 2, 153, 70, 50, 14),
    };
    return t;
}

DialogTemplate PrintTable() {
    DialogTemplate t;
    t.id = 1538;
    t.caption = "Print";
    t.cx = 210;
    t.cy = 92;
    t.controls = {
        MakeControl(ControlKind::kGroupBox, "Print range", -1, 7, 7, 196, 52),
        MakeControl(ControlKind::kRadioButton, "&All", kIdAllPages, 14, 20, 60, 10, kGroupStart),
        MakeControl(ControlKind::kRadioButton, "&Pages", kIdPageRange, 14, 38, 40, 10),
        MakeControl(ControlKind::kStatic, "&from:", -1, 58, 39, 20, 8),
        MakeControl(ControlKind::kEdit, "1", kIdFromPage, 80, 37, 30, 12, kNumberOnly),
        MakeControl(ControlKind::kStatic, "&to:", -1, 118, 39, 14, 8),
        MakeControl(ControlKind::kEdit, "1", kIdToPage, 134, 37, 30, 12, kNumberOnly),
        MakeControl(ControlKind::kDefaultButton, "OK", 1, 99, 70, 50, 14),
        MakeControl(ControlKind::kButton, "Cancel", 2, 153, 70, 50, 14),
    };
    return t;
}

}  // namespace platform::ui
