#pragma once
// Where the texts of a recording surface's listing stand: each TextOut line turned into the box
// its text covers on the device (with the recording font's fixed metrics, the line's alignment
// and escapement), and the layout faults a person would see in the picture: a text that leaves
// the drawing area, one cut by its own clip, two texts drawn over each other. Layout tests of
// the chart control and of the report chart run their listings through it.

#include <array>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace test_support {

struct TextBox {
    std::string text;
    // The four corners of the text's box in device pixels, in the order the text runs: top left,
    // top right, bottom right, bottom left before the escapement turns them.
    std::array<std::array<double, 2>, 4> corners{};
    bool clipped = false;
    platform::gdi::Rect clip;  // the bounds of the clip the text was drawn with
    std::string line;          // the listing line
};

// The boxes of every TextOut line of a listing whose text shows something (blank texts are
// left out, and a text's box leaves out the blanks at its ends).
std::vector<TextBox> RecordedTextBoxes(const std::vector<std::string>& lines);

// Whether the insides of two boxes meet (boxes that only touch do not).
bool BoxesOverlap(const TextBox& a, const TextBox& b);
// Whether a box lies wholly inside the area.
bool BoxInside(const TextBox& box, const platform::gdi::Rect& area);

// One message per text of the listing that a line (LineTo, Polyline) of it runs through, or
// passes closer than `clearance` pixels; lines that only touch a text's box (at clearance 0) do
// not.
std::vector<std::string> TextsCrossedByLines(const std::vector<std::string>& lines, int clearance = 0);

// One message per fault of the listing's texts: a box outside `area`, a box outside its own
// clip (the text is cut), two boxes that overlap. Empty when every text can be read.
std::vector<std::string> TextLayoutFaults(const std::vector<std::string>& lines, const platform::gdi::Rect& area);

}  // namespace test_support
