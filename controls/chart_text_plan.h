#pragma once
// The texts of a chart's axes gathered before they are drawn, each with the box it will cover
// measured in the font it is drawn in, so that a text that would be drawn over another one, cut
// by its own rectangle or left outside the window is given up before anything is drawn. A
// window too small for every label gives them up in this order:
//   1. category labels that meet each other: every second one of those shown is kept (again
//      and again while they still meet);
//   2. an axis title that meets anything (one that may move sideways moves first);
//   3. a value label that meets anything (the origin's value label gives way to the first
//      category label there);
//   4. whatever still meets something, the later text of two.
// The pie labels use the same boxes to keep apart.

#include <string>
#include <vector>

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;
using platform::ui::RECT;

// The box a text covers: its four corners in client pixels, in the order the text runs (top
// left, top right, bottom right, bottom left before a turn).
struct TextBox {
    double x[4] = {0, 0, 0, 0};
    double y[4] = {0, 0, 0, 0};
};
// A text `width` x `height` drawn from (x, y), its top left there, turned counter-clockwise by
// `escapement` tenths of a degree about that point.
TextBox TextOutBox(int x, int y, int width, int height, int escapement = 0);
TextBox RectBox(const RECT& rect);
// Whether the insides of two boxes share a point (boxes that touch do not meet).
bool BoxesMeet(const TextBox& a, const TextBox& b);
bool BoxInside(const TextBox& box, const RECT& area);

enum class AxisTextRole { kCategoryLabel, kValueLabel, kTitle, kOther };

// The escapement that stands for the label font (any other one is the axis-title font's).
constexpr int kInLabelFont = -100000;

class AxisTextPlan {
public:
    // The label font must be selected in `dc` while texts are added and drawn.
    AxisTextPlan(HDC dc, ChartState& state) : dc_(dc), s_(state) {}

    // A TextOut at (x, y) in the label font, or with another escapement than kInLabelFont in the
    // axis-title font turned by it. `position` orders the category labels; `group` joins texts that are shown or
    // given up together (the letters of a stacked title).
    void AddTextOut(AxisTextRole role, int x, int y, const std::string& text, int escapement = kInLabelFont, int position = 0,
                    int group = -1);
    // A title that, where it meets something, may move sideways by `step` pixels up to `steps`
    // times before it is given up.
    void AddMovableTitle(int x, int y, const std::string& text, int escapement, int step, int steps);
    // A single-line DrawText in `rect` with `format`, in the label font or, with another
    // escapement, in the axis-title font.
    void AddDrawText(AxisTextRole role, const RECT& rect, const std::string& text, unsigned format, int escapement = kInLabelFont,
                     int group = -1);
    // A box no text may meet (the legend, the chart title).
    void AddObstacle(const RECT& rect);
    int NewGroup() { return next_group_++; }

    // Gives texts up by the rule until every text left lies inside `area` and meets none.
    void Resolve(const RECT& area);
    // Draws the texts left, in the order they were added.
    void Draw();

private:
    struct Item {
        AxisTextRole role;
        std::string text;
        int escapement;  // kInLabelFont: the label font
        bool draw_text;
        int x, y;
        RECT rect;
        unsigned format;
        int position;
        int group;
        TextBox box;
        bool cut;  // wider or taller than its rectangle
        bool shown = true;
        int step = 0;   // a movable title's sideways step
        int steps = 0;  // and the steps it has left
    };
    int MeasureWidth(const std::string& text, int escapement, int* height);
    void SetShown(std::size_t i, bool shown);

    HDC dc_;
    ChartState& s_;
    std::vector<Item> items_;
    std::vector<TextBox> obstacles_;
    int next_group_ = 0;
};

}  // namespace controls
