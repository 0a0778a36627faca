// The framed areas of a chart: the flat plot panel with its zero line, the legend with a swatch
// and a name per series, the chart title, and the panels and frames they are drawn in.

#include <algorithm>
#include <string>

#include "controls/chart_drawers.h"
#include "controls/chart_panels.h"
#include "controls/chart_labels.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;
namespace ui = platform::ui;

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

std::string SeriesLabel(HWND hwnd, const ChartState& s, int axis, int index) {
    char text[kChartTextSize];
    const int length = ChartLabelText(hwnd, s, axis, index, text);
    return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

int TextWidth(HDC dc, const std::string& text) {
    Size size;
    return !text.empty() && dc->GetTextExtentPoint32(text, &size) ? size.cx : 0;
}

int Widest(HWND hwnd, HDC dc, const ChartState& s, int axis, int count) {
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, TextWidth(dc, SeriesLabel(hwnd, s, axis, i)));
    return widest;
}

bool FillPanels(const ChartState& s) { return (s.Definition.Styles & CHF_FILLPANELS) != 0; }

// The types whose legend shows a line sample for a series.
bool LineSample(int type, int series, int count) {
    if (type == 29 || type == 30) return true;
    if (type >= 34 && type <= 37) return series >= 1;
    if ((type == 40 || type == 41) && count > 2) return series >= 3;
    return false;
}

bool LineSamplePanel(int type, int count) {
    return type == 29 || type == 30 || (type >= 34 && type <= 37) || ((type == 40 || type == 41) && count > 2);
}

// A pen of its own for the lines of one frame edge pair; none when it cannot be made.
void FramePair(HDC dc, COLORREF colour, const Point (&points)[3]) {
    const Pen pen = CreatePen(PS_SOLID, 1, colour);
    if (!pen) return;
    const Pen old = dc->Select(pen);
    dc->MoveTo(points[0].x, points[0].y);
    dc->LineTo(points[1].x, points[1].y);
    dc->LineTo(points[2].x, points[2].y);
    dc->Select(old);
    ChartDeleteObject(pen);
}

double ValueOrigin(const ChartState& s) {
    const ChartAxis& axis = s.Definition.ValueAxis;
    return s.IsDouble() ? axis.Origin.AsDouble() : static_cast<double>(axis.Origin.AsInt());
}

}  // namespace

int DrawFrameThin(HDC dc, const RECT* r) {
    if (dc == nullptr || r == nullptr) return 1;
    dc->MoveTo(r->left, r->top);
    dc->LineTo(r->right, r->top);
    dc->LineTo(r->right, r->bottom);
    dc->LineTo(r->left, r->bottom);
    dc->LineTo(r->left, r->top);
    return 1;
}

int DrawFrame3D(HDC dc, const RECT* r, bool sunken) {
    if (dc == nullptr || r == nullptr) return 0;
    constexpr COLORREF kLight = Rgb(192, 192, 192), kDark = Rgb(128, 128, 128);
    constexpr COLORREF kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255);
    const int l = r->left, t = r->top, rt = r->right, b = r->bottom;
    FramePair(dc, sunken ? kDark : kLight, {{rt, t}, {l, t}, {l, b}});
    FramePair(dc, sunken ? kWhite : kBlack, {{l, b}, {rt, b}, {rt, t}});
    FramePair(dc, sunken ? kBlack : kWhite, {{rt - 1, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}});
    FramePair(dc, sunken ? kLight : kDark, {{l + 1, b - 1}, {rt - 1, b - 1}, {rt - 1, t + 1}});
    return 1;
}

int DrawChartPanel(HDC dc, int flags, bool fill, Brush fill_brush, Brush shadow_brush, const RECT* rect) {
    if (dc == nullptr || !fill_brush || !shadow_brush || rect == nullptr) return 0;
    if (flags == 0) return 1;
    if (fill && (flags & kPanelShadow) != 0)
        dc->FillRect({rect->left + 5, rect->top + 5, rect->right + 5, rect->bottom + 5}, shadow_brush);
    if (fill) dc->FillRect(*rect, fill_brush);
    if ((flags & kPanelThin) != 0) DrawFrameThin(dc, rect);
    if ((flags & kPanel3D) != 0) DrawFrame3D(dc, rect, (flags & kPanelSunken) != 0);
    return 1;
}

void DrawFlatPlotPanel(HWND /*hwnd*/, HDC dc, ChartState& s) {
    if (dc == nullptr) return;
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    int slot_bar = s.BarWidth;
    if (type == 23 || type == 24 || type == 26 || type == 27) {
        if (n == 0) return;
        slot_bar = s.BarWidth / n * n;
    } else if (type == 33) {
        if (n == 1) return;
        slot_bar = s.BarWidth / (n - 1) * (n - 1);
    }
    const ChartDefinition& d = s.Definition;
    const std::int64_t positions = IsPointType(type) ? std::int64_t{d.CategoryAxis.Count} - 1 : d.CategoryAxis.Count;
    const std::int64_t along = positions * (std::int64_t{slot_bar} + s.BarGap);
    const std::int64_t values = std::int64_t{d.ValueAxis.Count} * s.CellHeight;
    const auto pixel = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1000000000, 1000000000)); };
    const bool horizontal = IsHorizontalBarType(type);
    RECT plot{s.OriginX, 0, 0, s.OriginY};
    if (horizontal) {
        plot.right = pixel(s.OriginX + values);
        plot.top = pixel(s.OriginY - along);
    } else {
        plot.right = pixel(s.OriginX + along);
        plot.top = pixel(s.OriginY - values);
    }
    DrawChartPanel(dc, s.PlotBorder, FillPanels(s), s.PlotPanelBrush, s.PlotShadowBrush, &plot);
    const double origin = ValueOrigin(s);
    if (type == 38 || !(origin < 0)) return;
    const std::int64_t offset = TruncToInt(origin * s.ValueScale);
    if (horizontal) {
        const int x = pixel(s.OriginX - offset);
        Line(dc, x, s.OriginY, x, plot.top);
    } else {
        const int y = pixel(s.OriginY + offset);
        Line(dc, s.OriginX, y, plot.right, y);
    }
}

bool ChartLegendPanel(HWND hwnd, HDC dc, const ChartState& s, RECT* panel) {
    if (dc == nullptr || s.LegendPosition == 0) return false;
    const ChartDefinition& d = s.Definition;
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    const int q = s.LabelLineHeight;
    const int w = Widest(hwnd, dc, s, kSeriesAxis, n);
    RECT client;
    ui::GetClientRect(hwnd, &client);

    const int b = d.CategoryAxis.Count - (IsPointType(type) ? 1 : 0);
    const int plot_top = s.OriginY - s.CellHeight * d.ValueAxis.Count;
    int x = 0, y = 0;
    if (type == 26 || type == 27) {
        if (n == 0) return false;
        x = s.OriginX + (s.BarWidth / n * n + s.BarGap) * b;
        y = plot_top;
    } else if (type == 33) {
        if (n == 1) return false;
        x = s.OriginX + (s.BarWidth / (n - 1) * (n - 1) + s.BarGap) * b;
        y = plot_top;
    } else if (type == 23 || type == 24) {
        if (n == 0) return false;
        x = s.OriginX + s.CellHeight * d.ValueAxis.Count;
        y = s.OriginY - (s.BarWidth / n * n + s.BarGap) * b;
    } else if (type == 22) {
        x = s.OriginX + s.CellHeight * d.ValueAxis.Count;
        y = s.OriginY - (s.BarWidth + s.BarGap) * b;
    } else if (type < 20) {
        x = client.right - w - 45;
        y = client.top + 25;
        if (s.ChartTitle[0] != '\0') y += TruncToInt(1.5 * s.TitleLineHeight);
    } else {
        x = s.OriginX + (s.BarWidth + s.BarGap) * b;
        y = plot_top;
    }

    const int view = ViewInUse(s);
    const bool left = s.LegendPosition == 1 ||
                      (s.LegendPosition == 3 && type >= 1 && type <= 9 && (view == 0 || view == 1 || view == 2 || view == 7));
    if (left) {
        x = client.left + 5;
    } else if ((d.Styles & CHF_DEPTHLEGEND) != 0 && IsFlatType(type) && !IsHorizontalBarType(type) && type != 38) {
        const int depth = std::max(Widest(hwnd, dc, s, kDepthAxis, s.DepthAxis.Count), ui::GetSystemMetrics(ui::SM_CXICON));
        x += q / 2 + depth + 3 * s.LabelCharWidth + 8;
    } else {
        x += 8;
    }
    *panel = RECT{x, y, x + w + (LineSamplePanel(type, n) ? 58 : 20), y + TruncToInt(q * (1.25 * n + 0.25))};
    return true;
}

bool ChartTitlePanel(HDC dc, const ChartState& s, const RECT& client, RECT* panel) {
    if (dc == nullptr || s.ChartTitle[0] == '\0') return false;
    const int tw = TextWidth(dc, std::string(s.ChartTitle.data()));
    const int left = client.left + (client.right - client.left - tw) / 2 - 5;
    *panel = RECT{left, client.top + 5, left + tw + 10, client.top + 5 + s.TitleLineHeight * 3 / 2};
    return true;
}

namespace {

// A font made from a LOGFONT selected while it lives.
class SelectedFont {
public:
    SelectedFont(HDC dc, const LOGFONT& font) : dc_(dc), font_(CreateFontIndirect(font)) {
        if (font_) old_ = dc_->Select(font_);
    }
    ~SelectedFont() {
        if (font_) {
            dc_->Select(old_);
            ChartDeleteObject(font_);
        }
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    Font font_;
    Font old_;
};

}  // namespace

void ChartPanelsToCome(HWND hwnd, HDC dc, ChartState& s, RECT* legend, bool* has_legend, RECT* title, bool* has_title) {
    *has_legend = *has_title = false;
    if (dc == nullptr || s.Degradation >= 2) return;
    const bool one_coloured = s.SeriesCount() == 1 && s.VaryColors != 0;
    if (s.Degradation == 0 && s.ChartType() != 39 && !one_coloured) {
        SelectedFont font(dc, s.LabelFont);
        *has_legend = ChartLegendPanel(hwnd, dc, s, legend);
    }
    if ((s.Definition.Styles & CHF_NOTITLE) == 0) {
        RECT client;
        ui::GetClientRect(hwnd, &client);
        SelectedFont font(dc, s.TitleFont);
        *has_title = ChartTitlePanel(dc, s, client, title);
    }
}

void DrawChartLegend(HWND hwnd, HDC dc, ChartState& s) {
    if (dc == nullptr) return;
    if (s.LegendPosition == 0) {
        s.Degradation = std::max(s.Degradation, 1);
        return;
    }
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    const int q = s.LabelLineHeight;
    RECT panel;
    if (!ChartLegendPanel(hwnd, dc, s, &panel)) return;
    const int x = panel.left, y = panel.top;
    DrawChartPanel(dc, s.LegendBorder, FillPanels(s), s.LegendBrush, s.LegendShadowBrush, &panel);

    const int old_mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF old_colour = dc->SetTextColor(s.TextColor);
    for (int i = 0; i < n; ++i) {
        const int top = y + TruncToInt(q * (1.25 * i + 0.25));
        const SeriesStyle& style = s.SeriesStyles[static_cast<std::size_t>(i)];
        int text_x;
        if (LineSample(type, i, n)) {
            const Pen old = dc->Select(style.LinePen);
            const int line_y = y + TruncToInt(q * (1.25 * i + 0.75));
            Line(dc, x + 5, line_y, x + 43, line_y);
            if (old) dc->Select(old);
            text_x = x + 53;
        } else {
            const Brush old = dc->Select(style.FrontBrush);
            dc->Rectangle(x + 5, top, x + 10, y + TruncToInt(q * (1.25 * i + 1.25)));
            if (old) dc->Select(old);
            text_x = x + 15;
        }
        dc->TextOut(text_x, top, SeriesLabel(hwnd, s, kSeriesAxis, i));
    }
    dc->SetTextColor(old_colour);
    dc->SetBkMode(old_mode);
}

void DrawChartTitle(HWND /*hwnd*/, HDC dc, ChartState& s, const RECT& client) {
    RECT panel;
    if (!ChartTitlePanel(dc, s, client, &panel)) return;
    const std::string title(s.ChartTitle.data());
    const Pen old_pen = dc->Select(s.FramePen);
    DrawChartPanel(dc, s.TitleBorder, FillPanels(s), s.TitleBrush, s.TitleShadowBrush, &panel);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF old_colour = dc->SetTextColor(s.TextColor);
    dc->DrawText(title, &panel, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc->SetTextColor(old_colour);
    dc->SetBkMode(old_mode);
    if (old_pen) dc->Select(old_pen);
}

}  // namespace controls
