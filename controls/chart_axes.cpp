// The axes of both chart families: ticks, thinned labels, grid lines and titles, drawn in the
// pen and the label font that the paint selected. The texts are gathered in a plan and drawn
// after the lines, once those that could not be read have been given up (chart_text_plan.h).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/chart_geometry.h"
#include "controls/chart_labels.h"
#include "controls/chart_panels.h"
#include "controls/chart_text_plan.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;
namespace ui = platform::ui;

namespace {

std::string Label(HWND hwnd, const ChartState& s, int axis, int index) {
    char text[kChartTextSize];
    const int length = ChartLabelText(hwnd, s, axis, index, text);
    return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

Size Extent(HDC dc, const std::string& text) {
    Size size;
    if (!dc->GetTextExtentPoint32(text, &size)) return {};
    return size;
}

int WidestPixels(HWND hwnd, HDC dc, const ChartState& s, int axis, int first, int count) {
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, Extent(dc, Label(hwnd, s, axis, first + i)).cx);
    return widest;
}

int WidestChars(HWND hwnd, const ChartState& s, int axis, int first, int count) {
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, static_cast<int>(Label(hwnd, s, axis, first + i).size()));
    return widest;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// The axis-title font with an escapement, selected for one text and deleted after it.
class TitleFont {
public:
    TitleFont(HDC dc, ChartState& s, int escapement) : dc_(dc) {
        s.AxisTitleFont.lfEscapement = escapement;
        font_ = CreateFontIndirect(s.AxisTitleFont);
        if (font_) old_ = dc_->Select(font_);
    }
    ~TitleFont() {
        if (font_) {
            dc_->Select(old_);
            ChartDeleteObject(font_);
        }
    }
    TitleFont(const TitleFont&) = delete;
    TitleFont& operator=(const TitleFont&) = delete;

private:
    HDC dc_;
    Font font_;
    Font old_;
};

// A pen selected for a few lines.
class PenScope {
public:
    PenScope(HDC dc, Pen pen) : dc_(dc), old_(pen ? dc->Select(pen) : Pen()) {}
    ~PenScope() {
        if (old_) dc_->Select(old_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    HDC dc_;
    Pen old_;
};

void PlaceCaret(HWND hwnd, int x, int y) {
    ui::SetCaretPos(x, y);
    ui::ShowCaret(hwnd);
}

bool Turned(const ChartState& s) { return ((s.Definition.CategoryAxis.LabelKind >> 4) & 0xF) == 1; }

std::string TitleText(const ChartText& t) { return std::string(t.data(), strnlen(t.data(), t.size())); }

// A title in a narrow column: one turned text reading upwards from (left, base_y - offset), or
// its letters stacked downwards from `top`, each `cell` tall and `cell` + 1 apart; the letters
// are shown or given up together.
void ColumnTitle(AxisTextPlan& plan, const ChartState& s, const std::string& title, int left, int width, int base_y,
                 int top, int offset, int cell) {
    if ((s.Definition.Styles & CHF_VERTTITLE) != 0) {
        plan.AddTextOut(AxisTextRole::kTitle, left, base_y - offset, title, 900);
        return;
    }
    const int group = plan.NewGroup();
    for (std::size_t i = 0; i < title.size(); ++i) {
        const int y = top + offset + static_cast<int>(i) * (cell + 1);
        plan.AddDrawText(AxisTextRole::kTitle, RECT{left, y, left + width, y + cell}, title.substr(i, 1),
                         DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0, group);
    }
}

// ---- Flat family ----

// Labels up the left of the plot; false when the axis has one interval and no room: the axis
// routine then draws nothing more in this paint (neither the other axes nor the titles), while
// the legend and the chart title are still drawn.
bool UpwardLabels(HWND hwnd, HDC dc, AxisTextPlan& plan, const ChartState& s, int axis, int count, int pitch, int base,
                  int tick_from, int tick_to, int column_left, int column_width, unsigned align, int first_index) {
    const int q = s.LabelLineHeight;
    const LabelThinning thin = ThinUpwards(count, pitch, q);
    if (thin.none) return false;
    const int last = axis == kCategoryAxis ? count - 1 : count;
    for (int i = 0; i <= last; ++i) {
        const int y = base - i * pitch;
        Line(dc, tick_from, y, tick_to, y);
        if (!thin.Shows(i, last)) continue;
        int top = y - q / 2;
        if (thin.two_labels) top = i == 0 ? base : base - count * pitch - q;
        plan.AddDrawText(AxisTextRole::kValueLabel, RECT{column_left, top, column_left + column_width, top + q},
                         Label(hwnd, s, axis, first_index + i), align | DT_SINGLELINE | DT_VCENTER);
    }
    return true;
}

void DrawFlatVertical(HWND hwnd, HDC dc, AxisTextPlan& plan, ChartState& s) {
    const ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    const int series = d.SeriesCount;
    if (((type == 26 || type == 27) && series == 0) || (type == 33 && series <= 1)) return;
    const int q = s.LabelLineHeight, cw = s.LabelCharWidth;
    const int a = SlotWidth(s) - s.BarGap;
    const int left = s.OriginX, base = s.OriginY;
    const int n = IsPointType(type) ? d.CategoryAxis.Count - 1 : d.CategoryAxis.Count;
    const int shift = !IsPointType(type) && type != 32 ? s.BarWidth / 2 : 0;
    const int right = left + n * (a + s.BarGap);
    const int ticks = d.ValueAxis.Count;
    const int top = base - ticks * s.CellHeight;
    const int m = WidestPixels(hwnd, dc, s, kValueAxis, 0, ticks + 1);
    const int tl = q / 2 < 5 ? 3 : q / 2 - 1;
    const int height = ticks * s.CellHeight;

    if (ticks > 0) {
        const int pitch = height / ticks;
        if (!UpwardLabels(hwnd, dc, plan, s, kValueAxis, ticks, pitch, base, left - 2, left, left - cw - 2 - m, m,
                          static_cast<unsigned>(s.LabelAlign), 0))
            return;
        if (s.GridMode == 2 || s.GridMode == 4) {
            PenScope grid(dc, s.GridPen);
            const int from = (s.PlotBorder & 2) != 0 ? left + 2 : left + 1;
            for (int i = 1; i < ticks; ++i) Line(dc, from, base - i * pitch, right, base - i * pitch);
            if (type == 43)
                for (int i = 0; i < ticks; ++i)
                    for (int u = 2; u <= 9; ++u) {
                        const int y = base - TruncToInt((std::log10(u) + i) * pitch);
                        Line(dc, from, y, right, y);
                    }
        }
        const std::string title = TitleText(s.ValueTitle);
        if (!title.empty()) {
            Size size;
            {
                TitleFont font(dc, s, 0);
                size = Extent(dc, title);
            }
            const int column_right = left - 2 * cw - m - 2;
            const int offset = std::max(0, (ticks * pitch - size.cx) / 2);
            ColumnTitle(plan, s, title, column_right - size.cy, size.cy, base, base - ticks * pitch, offset, q);
        }
    }

    if ((d.Styles & CHF_DEPTHLEGEND) != 0 && s.DepthAxis.Count > 0) {
        const int count = s.DepthAxis.Count;
        const int pitch = height / count;
        const int column = WidestPixels(hwnd, dc, s, kDepthAxis, 0, count + 1);
        if (!UpwardLabels(hwnd, dc, plan, s, kDepthAxis, count, pitch, base, right + 2, right, right + cw + 2, column,
                          static_cast<unsigned>(s.DepthLabelAlign), 0))
            return;
        const std::string title = TitleText(s.DepthTitle);
        if (!title.empty()) {
            Size size;
            {
                TitleFont font(dc, s, 0);
                size = Extent(dc, title);
            }
            const int offset = std::max(0, (count * pitch - size.cx) / 2);
            ColumnTitle(plan, s, title, right + column + 2 * cw + 2, size.cy, base, base - count * pitch, offset, q);
        }
    }

    int title_offset = 2 * q;
    if (n > 0) {
        const int v = (right - left) / n;
        std::vector<int> widths;
        for (int u = 0; u < n; ++u) widths.push_back(static_cast<int>(Label(hwnd, s, kCategoryAxis, s.FirstRow + u).size()));
        const bool turned = Turned(s);
        const LabelThinning thin = ThinAcross(widths, v, cw, q, turned);
        const bool selection = (d.Styles & CHF_SELECTION) != 0;
        if (selection && s.SelectedRow - s.FirstRow == n) PlaceCaret(hwnd, left + n * v - 1, base - q / 2);
        std::unique_ptr<TitleFont> turned_font;
        if (turned) turned_font = std::make_unique<TitleFont>(dc, s, 900);
        for (int u = 0; u < n; ++u) {
            const int x = left + u * v;
            Line(dc, x, base, x, base + tl);
            if (selection && s.SelectedRow == s.FirstRow + u) PlaceCaret(hwnd, x - 1, base - q / 2);
            if (!thin.Shows(u, n - 1)) continue;
            const std::string text = Label(hwnd, s, kCategoryAxis, s.FirstRow + u);
            const Size size = Extent(dc, text);
            const int dx = (turned ? size.cy / 2 : size.cx / 2) - shift;
            const int dy = turned ? size.cy / 2 + size.cx : size.cy / 2;
            if (turned) title_offset = std::max(title_offset, size.cx + q);
            const int at = thin.two_labels && u == n - 1 ? right : x;
            plan.AddTextOut(AxisTextRole::kCategoryLabel, at - dx, base + dy, text, turned ? 900 : kInLabelFont, u);
        }
        turned_font.reset();
        if (s.GridMode == 3 || s.GridMode == 4) {
            PenScope grid(dc, s.GridPen);
            for (int u = 1; u < n; ++u) Line(dc, left + u * v, base, left + u * v, top);
        }
        const std::string title = TitleText(s.CategoryTitle);
        if (!title.empty()) {
            plan.AddDrawText(AxisTextRole::kTitle,
                             RECT{s.OriginX, base + title_offset, left + (n - 1) * v, base + title_offset + s.AxisTitleLineHeight},
                             title, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0);
        }
    }
}

void DrawFlatHorizontal(HWND hwnd, HDC dc, AxisTextPlan& plan, ChartState& s) {
    const ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    if ((type == 23 || type == 24) && d.SeriesCount == 0) return;
    const int q = s.LabelLineHeight, cw = s.LabelCharWidth;
    const int a = SlotWidth(s) - s.BarGap;
    const int left = s.OriginX, base = s.OriginY;
    const int rows = d.CategoryAxis.Count, ticks = d.ValueAxis.Count;
    const int top = base - rows * (a + s.BarGap);
    const int right = left + ticks * s.CellHeight;

    if (rows > 0) {
        const int pitch = rows * (a + s.BarGap) / rows;
        const int widest = WidestPixels(hwnd, dc, s, kCategoryAxis, s.FirstRow, rows);
        const int column = widest + 3;
        const LabelThinning thin = ThinUpwards(rows, pitch, q);
        if (thin.none) return;
        for (int i = 0; i < rows; ++i) {
            const int y = base - i * pitch;
            Line(dc, left - 2, y, left, y);
            if (!thin.Shows(i, rows - 1)) continue;
            const std::string text = Label(hwnd, s, kCategoryAxis, s.FirstRow + i);
            const unsigned format = static_cast<unsigned>(s.LabelAlign) | DT_SINGLELINE | DT_VCENTER;
            RECT rect;
            if (thin.two_labels) {
                rect = i == 0 ? RECT{left - column - 2, base, left - 2, base + q} : RECT{left - column - 2, top - q, left - 2, top};
            } else {
                const int column_right = left - cw - 2;
                rect = RECT{column_right - column, y - q / 2, column_right, y - q / 2 + q};
            }
            plan.AddDrawText(AxisTextRole::kCategoryLabel, rect, text, format);
        }
        if (s.GridMode == 2 || s.GridMode == 4) {
            PenScope grid(dc, s.GridPen);
            for (int i = 1; i < rows; ++i) Line(dc, left, base - i * pitch, right, base - i * pitch);
        }
        const std::string title = TitleText(s.CategoryTitle);
        if (!title.empty()) {
            const int span = (rows - 1) * pitch;
            const int stacked = (s.AxisTitleLineHeight + 1) * static_cast<int>(title.size());
            const int offset = std::max(0, (span - stacked) / 2);
            // The column stands two pixels left of the labels, whose texts begin at their column's
            // left edge: as wide as a character and a pixel, or as the text is high when turned.
            int width = cw + 1;
            if ((d.Styles & CHF_VERTTITLE) != 0) {
                TitleFont font(dc, s, 900);
                width = Extent(dc, title).cy;
            }
            ColumnTitle(plan, s, title, left - cw - 2 - column - 2 - width, cw + 1, base, base - span, offset, q);
        }
    }

    if (ticks > 0) {
        const int pitch = (right - left) / ticks;
        std::vector<int> widths;
        for (int i = 0; i <= ticks; ++i) widths.push_back(static_cast<int>(Label(hwnd, s, kValueAxis, i).size()));
        const LabelThinning thin = ThinAlongBottom(widths, cw, right - left);
        for (int i = 0; i <= ticks; ++i) {
            const int x = left + i * pitch;
            Line(dc, x, base, x, base + 2);
            if (!thin.Shows(i, ticks)) continue;
            const int at = thin.two_labels && i == ticks ? right : (thin.two_labels ? left : x);
            plan.AddTextOut(AxisTextRole::kValueLabel, at - (widths[static_cast<std::size_t>(i)] + 1) * cw / 2, base + q / 2,
                            Label(hwnd, s, kValueAxis, i));
        }
        if (s.GridMode == 3 || s.GridMode == 4) {
            PenScope grid(dc, s.GridPen);
            for (int i = 1; i < ticks; ++i) Line(dc, left + i * pitch, base, left + i * pitch, top);
        }
        const std::string title = TitleText(s.ValueTitle);
        if (!title.empty()) {
            plan.AddDrawText(AxisTextRole::kTitle, RECT{s.OriginX, base + 2 * q, right, base + 2 * q + s.AxisTitleLineHeight},
                             title, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0);
        }
    }
}

// ---- Projected family ----

POINT Screen(const ChartState& s, int x, int y, int z) { return ProjectTurned(s, TurnPoint({x, y, z})); }

bool ProjectedValueAxis(HWND hwnd, HDC dc, AxisTextPlan& plan, ChartState& s, int code, int category_extent,
                        int depth_extent) {
    const ChartDefinition& d = s.Definition;
    const int ticks = d.ValueAxis.Count;
    const int q = s.LabelLineHeight, cw = s.LabelCharWidth;
    const int column = cw * (WidestChars(hwnd, s, kValueAxis, 0, ticks + 1) + 3);
    const int t = (s.PlotBorder & 2) != 0 ? 7 : 2;
    const int edge_x = code == 2 ? category_extent : 0;
    const int edge_z = code == 1 ? depth_extent : 0;
    const POINT base = Screen(s, edge_x, 0, edge_z);
    const POINT top = Screen(s, edge_x, ticks * s.CellHeight, edge_z);
    const int span = base.y - top.y;
    const int pitch = span / ticks;
    const LabelThinning thin = ThinUpwards(ticks, pitch, q);
    if (thin.none) return false;
    const unsigned format = static_cast<unsigned>(s.LabelAlign) | DT_SINGLELINE | DT_VCENTER;
    for (int i = 0; i <= ticks; ++i) {
        POINT p = code == 3 ? POINT{base.x, base.y - i * pitch} : Screen(s, edge_x, i * s.CellHeight, edge_z);
        int label_left, label_right;
        if (code == 3) {
            Line(dc, p.x + 2, p.y, p.x, p.y);
            label_left = p.x + cw;
            label_right = p.x + column + 2;
        } else {
            Line(dc, p.x - t, p.y, p.x, p.y);
            label_left = p.x - column - t;
            label_right = p.x - t;
        }
        if (!thin.Shows(i, ticks)) continue;
        int label_top = p.y - q / 2, label_bottom = p.y + q / 2;
        if (thin.two_labels) {
            if (i == 0) {
                label_top = base.y;
                label_bottom = base.y + q;
            } else {
                label_top = p.y - q;
                label_bottom = p.y;
            }
        }
        plan.AddDrawText(AxisTextRole::kValueLabel, RECT{label_left, label_top, label_right, label_bottom},
                         Label(hwnd, s, kValueAxis, i), format);
    }
    const std::string title = TitleText(s.ValueTitle);
    if (!title.empty()) {
        const int stacked = (s.AxisTitleLineHeight + 1) * static_cast<int>(title.size());
        const int offset = std::max(0, (span - stacked) / 2);
        // Left of the edge the title stands left of the label column, whose texts begin at its
        // left edge: a turned title as wide as its text is high, stacked letters a character
        // and a pixel wide, two pixels apart from the labels.
        int width = cw + 1;
        if ((d.Styles & CHF_VERTTITLE) != 0) {
            TitleFont font(dc, s, 900);
            width = Extent(dc, title).cy;
        }
        const int column_left = code == 3 ? base.x + column + 3 : base.x - column - t - 2 - width;
        ColumnTitle(plan, s, title, column_left, cw + 1, base.y, top.y, offset, s.AxisTitleLineHeight);
    }
    return true;
}

int TitleEscapement(const ChartState& s, int code, POINT start, POINT end) {
    if ((s.Definition.Styles & CHF_VERTTITLE) == 0) return 0;
    int escapement = end.x == start.x ? 900
                                      : TruncToInt(std::atan(static_cast<double>(start.y - end.y) / (end.x - start.x)) *
                                                   1800 / 3.1415926535);
    if ((code == 4 || code == 5) && s.Projection != 1 && (s.ViewPosition == 3 || s.ViewPosition == 7)) escapement += 1800;
    return escapement;
}

void ProjectedCategoryUpwards(HWND hwnd, HDC dc, AxisTextPlan& plan, ChartState& s, int code, int view, int pitch_row,
                              int depth_extent) {
    const ChartDefinition& d = s.Definition;
    const int count = d.CategoryAxis.Count;
    const int q = s.LabelLineHeight, cw = s.LabelCharWidth;
    const int h = (d.ChartType >= 5 && d.ChartType <= 7) || d.ChartType == 11 ? 1 : 0;
    const int z = code == 2 || code == 3 ? depth_extent : 0;
    const POINT s0 = Screen(s, 0, 0, z), se = Screen(s, count * pitch_row, 0, z);
    const int px = std::abs(se.x - s0.x) / count, pp = std::abs(se.y - s0.y) / count;
    const LabelThinning thin = ThinUpwards(count, pp, q);
    if (thin.none) return;
    int first_length = 0, last_length = 0;
    POINT first_point{};
    for (int i = 0; i < count; ++i) {
        const POINT p = Screen(s, i * pitch_row, 0, z);
        if (code == 2)
            Line(dc, p.x, p.y, p.x + 2, view == 2 ? p.y : p.y + 2);
        else if (code == 3)
            Line(dc, p.x, p.y, p.x - 2, p.y + 2);
        else
            Line(dc, p.x, p.y, p.x + 2, p.y);
        const std::string text = Label(hwnd, s, kCategoryAxis, s.FirstRow + i);
        const int len = static_cast<int>(text.size());
        if (i == 0) {
            first_length = len;
            first_point = p;
        }
        if (i == count - 1) last_length = len;
        if (!thin.Shows(i, count - 1)) continue;
        POINT at;
        if (thin.two_labels) {
            at = code == 2 || code == 4 ? POINT{p.x + 2 * cw, p.y - q / 2} : POINT{p.x - (len + 1) * cw, p.y - q / 2};
        } else if (code == 2) {
            at = {p.x + cw + h * px / 2, p.y - q / 2 - h * pp / 2};
        } else if (code == 3) {
            at = {p.x - (len + 1) * cw - h * px / 2, p.y + h * pp / 2 - q / 2};
        } else if (code == 4) {
            at = {p.x + 2 * cw, p.y + h * pp / 2 - q / 2};
        } else {
            at = {p.x - (len + 1) * cw - h * px / 2, p.y - q / 2 - h * pp / 2};
        }
        plan.AddTextOut(AxisTextRole::kCategoryLabel, at.x, at.y, text, kInLabelFont, i);
    }
    const std::string title = TitleText(s.CategoryTitle);
    if (title.empty()) return;
    const POINT start = s0, last = Screen(s, (count - 1) * pitch_row, 0, z);
    const int escapement = TitleEscapement(s, code, start, last);
    POINT at;
    if (code == 2) {
        at = {first_point.x + first_length * cw, first_point.y};
    } else if (code == 3) {
        at = {first_point.x - (first_length + 1) * cw, first_point.y + 3 * q};
    } else if (view == 7) {
        at = {start.x + (last_length + 2) * cw, start.y + q};
    } else {
        const int dx = (last_length + 2) * cw;
        at = {view == 3 ? last.x - dx : last.x + dx, last.y + q};
    }
    // Where the title runs into the labels it moves away from the axis, a character at a time,
    // as far as the longest label reaches.
    const int away = code == 3 || code == 5 ? -cw : cw;
    plan.AddMovableTitle(at.x, at.y, title, escapement, away, WidestChars(hwnd, s, kCategoryAxis, s.FirstRow, count) + 2);
}

void ProjectedCategoryAcross(HWND hwnd, HDC dc, AxisTextPlan& plan, ChartState& s, int code, int pitch_row,
                             int depth_extent) {
    const ChartDefinition& d = s.Definition;
    const int count = d.CategoryAxis.Count;
    const int q = s.LabelLineHeight, cw = s.LabelCharWidth;
    const int h = (d.ChartType >= 5 && d.ChartType <= 7) || d.ChartType == 11 ? 1 : 0;
    const int z = code == 0 ? depth_extent : 0;
    const POINT s0 = Screen(s, 0, 0, z), se = Screen(s, count * pitch_row, 0, z);
    const int px = std::abs(se.x - s0.x) / count;
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) widths.push_back(static_cast<int>(Label(hwnd, s, kCategoryAxis, s.FirstRow + i).size()));
    const bool turned = Turned(s);
    const LabelThinning thin = ThinAcross(widths, px, cw, q, turned);
    const bool selection = (d.Styles & CHF_SELECTION) != 0;
    int title_offset = 2 * q;
    {
        std::unique_ptr<TitleFont> turned_font;
        if (turned) turned_font = std::make_unique<TitleFont>(dc, s, 900);
        for (int i = 0; i < count; ++i) {
            const POINT p = Screen(s, i * pitch_row, 0, z);
            Line(dc, p.x, p.y, p.x, p.y + 2);
            if (selection && s.SelectedRow == s.FirstRow + i) PlaceCaret(hwnd, p.x, p.y - q / 2);
            if (!thin.Shows(i, count - 1)) continue;
            const std::string text = Label(hwnd, s, kCategoryAxis, s.FirstRow + i);
            const Size size = Extent(dc, text);
            const int dx = turned ? size.cy / 2 : size.cx / 2;
            const int dy = turned ? size.cy / 2 + size.cx : size.cy / 2;
            if (turned) title_offset = std::max(title_offset, size.cx + q);
            int x;
            if (thin.two_labels)
                x = p.x - dx;
            else
                x = code == 0 ? p.x + h * px / 2 - dx : p.x - dx - h * px / 2;
            plan.AddTextOut(AxisTextRole::kCategoryLabel, x, p.y + dy, text, turned ? 900 : kInLabelFont, i);
        }
    }
    const std::string title = TitleText(s.CategoryTitle);
    if (title.empty()) return;
    const int top = code == 0 ? s0.y + title_offset : s.OriginY + 2 * q;
    plan.AddDrawText(AxisTextRole::kTitle, RECT{std::min(s0.x, se.x), top, std::max(s0.x, se.x), top + q}, title,
                     DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0);
}

// The texts of the axes are drawn after their lines, once the plan has given up those that could
// not be read; the legend and the title to come are in the plan as boxes to keep clear of.
void PlanObstacles(HWND hwnd, HDC dc, ChartState& s, AxisTextPlan& plan) {
    RECT legend, title;
    bool has_legend = false, has_title = false;
    ChartPanelsToCome(hwnd, dc, s, &legend, &has_legend, &title, &has_title);
    if (has_legend) plan.AddObstacle(legend);
    if (has_title) plan.AddObstacle(title);
}

void DrawPlan(HWND hwnd, AxisTextPlan& plan) {
    RECT client;
    ui::GetClientRect(hwnd, &client);
    plan.Resolve(client);
    plan.Draw();
}

}  // namespace

void DrawFlatAxes(HWND hwnd, HDC dc, ChartState& s) {
    if (dc == nullptr) return;
    dc->SetTextColor(s.TextColor);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    AxisTextPlan plan(dc, s);
    PlanObstacles(hwnd, dc, s, plan);
    if (IsHorizontalBarType(s.ChartType()))
        DrawFlatHorizontal(hwnd, dc, plan, s);
    else
        DrawFlatVertical(hwnd, dc, plan, s);
    DrawPlan(hwnd, plan);
    dc->SetBkMode(old_mode);
}

void DrawProjectedAxes(HWND hwnd, HDC dc, ChartState& s) {
    if (dc == nullptr) return;
    const ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    const int n = d.SeriesCount;
    const int view = ViewInUse(s);
    SetViewMatrix(0, view);
    const PainterEntry& entry = PainterOrder(s.Projection, view);
    const int category_code = entry.b[5], value_code = entry.b[6];
    const int pitch_row = SlotWidth(s);
    const bool one_slot = type == 3 || type == 4 || type == 6 || type == 7 || type == 9 || type == 11;
    const int depth_extent = one_slot ? s.CellDepth + s.DepthGap : (s.CellDepth + s.DepthGap) * n;
    const int category_extent = d.CategoryAxis.Count * pitch_row;
    dc->SetTextColor(s.TextColor);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    AxisTextPlan plan(dc, s);
    PlanObstacles(hwnd, dc, s, plan);
    // An axis of one interval without room ends the routine for this paint.
    if (d.ValueAxis.Count != 0 && ProjectedValueAxis(hwnd, dc, plan, s, value_code, category_extent, depth_extent) &&
        d.CategoryAxis.Count != 0) {
        if (category_code >= 2)
            ProjectedCategoryUpwards(hwnd, dc, plan, s, category_code, view, pitch_row, depth_extent);
        else
            ProjectedCategoryAcross(hwnd, dc, plan, s, category_code, pitch_row, depth_extent);
    }
    DrawPlan(hwnd, plan);
    dc->SetBkMode(old_mode);
}

}  // namespace controls
