#pragma once
// A dialog as a table: caption, font, size and controls in dialog units, with the ids the
// programs use. The font "MS Sans Serif" is drawn by a substitute of the gdi layer; dialog units
// are those of the substitute, so a table keeps its proportions: a horizontal unit is a quarter
// of the font's average character width, a vertical unit an eighth of its height.
//
// Layout is plain arithmetic here; dialog.h builds the wx window from it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

// What a control is. kClass is a window class registered with the ui core ("ToolsOrb-Validate",
// "ToolsOrb-ValidateDate", ...), made as a core window inside the dialog.
enum class ControlKind {
    kButton,
    kDefaultButton,
    kCheckBox,
    kThreeStateCheckBox,
    kRadioButton,   // kGroupStart on the first of a group
    kStatic,
    kPicture,       // an image by resource id (text holds the id's number)
    kGroupBox,
    kEdit,
    kListBox,
    kCheckList,
    kComboBox,      // drop-down list (no typing)
    kComboEdit,     // drop-down with an edit
    kListControl,   // report-mode list (list_control.h)
    kTreeControl,
    kTabControl,
    kProgressBar,
    kClass,
};

// Control styles kept from the tables (only what the layer acts on).
enum ControlStyle : unsigned {
    kGroupStart = 0x1,
    kMultiLine = 0x2,
    kPassword = 0x4,
    kReadOnly = 0x8,
    kSorted = 0x10,
    kExtendedSelection = 0x20,
    kHidden = 0x40,
    kDisabled = 0x80,
    kNoHeader = 0x100,     // list control without its header
    kOwnerDrawn = 0x200,   // rows drawn by the program through the gdi layer
    kNumberOnly = 0x400,
    kVerticalScroll = 0x800,
    kUseTabStops = 0x1000,  // list box: tabs in the items' text go to the tab stops
    kMultiColumn = 0x2000,  // list box: items fill columns top to bottom, scrolled sideways
};

struct ControlTemplate {
    ControlKind kind = ControlKind::kStatic;
    std::string text;
    int id = -1;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    unsigned style = 0;
    std::string class_name;  // kClass only
    int limit = 0;           // edits: most characters (0: none)
};

// A control at x, y of size cx, cy (dialog units), as a resource script lists it.
inline ControlTemplate MakeControl(ControlKind kind, std::string text, int id, int x, int y, int cx, int cy,
                                   unsigned style = 0) {
    ControlTemplate c;
    c.kind = kind;
    c.text = std::move(text);
    c.id = id;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    return c;
}

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::string font_face = "MS Sans Serif";
    int font_points = 8;
    int cx = 0, cy = 0;  // dialog units
    std::vector<ControlTemplate> controls;
    // Folding: the dialog opens folded at this height (dialog units; 0: not foldable) and
    // unfolds to cy when the button `unfold_id` ("&Advanced") is pressed.
    int folded_cy = 0;
    int unfold_id = 0;
};

// Horizontal and vertical base units in pixels: four and eight dialog units.
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};

// The base units of a font at 96 pixels per inch, measured by the gdi layer: the average width of
// the 52 Latin letters (rounded) and the character height.
DialogBaseUnits BaseUnitsOfFont(std::string_view face, int points);

// Dialog units to pixels, rounded to the nearest as the platform's MulDiv does.
int DialogXToPixels(int x, const DialogBaseUnits& units);
int DialogYToPixels(int y, const DialogBaseUnits& units);
RECT MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units);
RECT ControlRect(const ControlTemplate& control, const DialogBaseUnits& units);
SIZE DialogClientSize(const DialogTemplate& dialog, const DialogBaseUnits& units, bool folded);

// The controls of a dialog that a folded dialog hides: those whose top lies at or below the fold.
bool BelowFold(const ControlTemplate& control, const DialogTemplate& dialog);

}  // namespace platform::ui
