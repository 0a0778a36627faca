#pragma once
// What the common dialogs compute without a window: the default extension of a saved file, the
// LOGFONT of a chosen font and back, the print set-up and page range as dialog tables.

#include <string>
#include <string_view>

#include "platform/gdi/log_font.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/printing.h"

namespace platform::ui {

// `path` with ".ext" added when its file name has no extension (`ext` without the dot).
std::string WithDefaultExtension(std::string_view path, std::string_view ext);

// A font as the font chooser gives it: face, size in points, weight, italic, underline,
// strike-out; the LOGFONT at 96 pixels per inch (lfHeight negative: the character height).
struct ChosenFont {
    std::string face;
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
};
gdi::LOGFONT LogFontOf(const ChosenFont& font);
ChosenFont ChosenFontOf(const gdi::LOGFONT& font);

// The print set-up dialog (paper, orientation) and the print dialog (all pages or a range).
DialogTemplate PrintSetupTable();
DialogTemplate PrintTable();
// Control ids of those tables.
enum PrintDialogIds {
    kIdPaperA4 = 1088,
    kIdPaperLetter = 1089,
    kIdPortrait = 1056,
    kIdLandscape = 1057,
    kIdAllPages = 1056 + 100,
    kIdPageRange = 1057 + 100,
    kIdFromPage = 1152,
    kIdToPage = 1153,
};

}  // namespace platform::ui
