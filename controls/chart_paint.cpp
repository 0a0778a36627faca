// One picture of the chart, whatever it is drawn on: background, scratch, layout, geometry, the
// flat labels, the clipped data, the projected axes, the legend and the title; the layout of
// both families; and the series colours with their brushes and pens.

#include "controls/chart_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "controls/chart_drawers.h"
#include "controls/chart_labels.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;
using namespace platform::ui;

namespace {

bool IsStackedProjected(int type) {
    return type == 3 || type == 4 || type == 6 || type == 7 || type == 9 || type == 11;
}

bool HasText(const ChartText& text) { return text[0] != '\0'; }

// The widest of `count` labels of an axis, in pixels of the selected font.
int WidestLabel(HWND hwnd, HDC dc, const ChartState& s, int axis, int count) {
    int widest = 0;
    char text[kChartTextSize];
    for (int i = 0; i < count; ++i) {
        const int length = ChartLabelText(hwnd, s, axis, i, text);
        Size size;
        if (length > 0 && dc->GetTextExtentPoint32(std::string_view(text, static_cast<std::size_t>(length)), &size))
            widest = std::max(widest, size.cx);
    }
    return widest;
}

double AxisStep(const ChartState& s, const ChartAxis& axis) {
    return s.IsDouble() ? axis.Step.AsDouble() : static_cast<double>(axis.Step.AsInt());
}

bool TitleShown(const ChartState& s) { return (s.Definition.Styles & CHF_NOTITLE) == 0 && HasText(s.ChartTitle); }

// Origin position factors (fifths of the free width and height) by view position.
constexpr int kPxParallel[8] = {1, 1, 1, 1, 2, 3, 3, 3};
constexpr int kPyParallel[8] = {3, 4, 4, 4, 4, 3, 2, 2};
constexpr int kPxPerspective[8] = {1, 1, 1, 1, 2, 4, 4, 3};
constexpr int kPyPerspective[8] = {2, 2, 3, 3, 3, 2, 2, 2};

struct Bands {
    int legend_width = 0;
    int left_band = 0;
    int bottom_band = 0;
    // The widest series name, and the widest label of the band at the plot's left (value labels;
    // category labels for the horizontal bars), as measured.
    int series_width = 0;
    int left_labels = 0;
};

Bands MeasureBands(HWND hwnd, HDC dc, ChartState& s) {
    const ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    const int icon = GetSystemMetrics(SM_CXICON);
    Bands b;
    Font font = CreateFontIndirect(s.LabelFont);
    Font old;
    if (font) old = dc->Select(font);
    b.series_width = WidestLabel(hwnd, dc, s, kSeriesAxis, d.SeriesCount);
    b.legend_width = std::max(b.series_width, icon);
    if (type == 29 || type == 30 || (type >= 34 && type <= 37) || ((type == 40 || type == 41) && d.SeriesCount > 2))
        b.legend_width += 38;
    if (IsHorizontalBarType(type)) {
        b.left_labels = WidestLabel(hwnd, dc, s, kCategoryAxis, d.CategoryAxis.Count);
        b.left_band = std::max(b.left_labels, icon);
    } else {
        // The band is measured over the labels below the top tick, as it always was; the axes
        // draw the top tick's label too.
        b.left_band = std::max(WidestLabel(hwnd, dc, s, kValueAxis, d.ValueAxis.Count), icon);
        b.left_labels = WidestLabel(hwnd, dc, s, kValueAxis, d.ValueAxis.Count + 1);
    }
    b.bottom_band = s.LabelLineHeight;
    if (((d.CategoryAxis.LabelKind >> 4) & 0xF) == 1)
        b.bottom_band = std::max(b.bottom_band, WidestLabel(hwnd, dc, s, kCategoryAxis, d.CategoryAxis.Count));
    if (font) {
        dc->Select(old);
        ChartDeleteObject(font);
    }
    return b;
}

bool LegendDropped(const ChartState& s, int legend_width, int plot_width, int height) {
    const int q = s.LabelLineHeight;
    return s.LegendPosition == 0 || height < TruncToInt(s.SeriesCount() * 1.25 * q) || legend_width >= plot_width ||
           s.Degradation > 0;
}

// The types whose legend shows line samples: its panel is wider.
bool LegendWithLineSamples(int type, int series) {
    return type == 29 || type == 30 || (type >= 34 && type <= 37) || ((type == 40 || type == 41) && series > 2);
}

// Pixels between the legend panel and the window's edge.
constexpr int kLegendMargin = 5;

// Pixels that the axis texts of a flat chart take left of OriginX: the label column after a
// character and two pixels, and the value title's column a character further on (for the
// horizontal bars the category labels and their title).
int FlatAxisTextsLeft(const ChartState& s, const Bands& b) {
    const int cw = s.LabelCharWidth;
    if (s.ChartType() == 38) return 0;
    if (IsHorizontalBarType(s.ChartType())) {
        const int labels = cw + 2 + b.left_labels + 3;
        const int title = (s.Definition.Styles & CHF_VERTTITLE) != 0 ? s.AxisTitleLineHeight : cw + 1;
        return HasText(s.CategoryTitle) ? labels + 2 + title : labels;
    }
    const int labels = cw + 2 + b.left_labels;
    return HasText(s.ValueTitle) ? labels + cw + s.AxisTitleLineHeight : labels;
}

void LayoutFlat(HWND hwnd, HDC dc, ChartState& s, const RECT& client, const Bands& b) {
    ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    const int w = client.Width(), h = client.Height();
    const int q = s.LabelLineHeight, t = s.TitleLineHeight;
    const int icon_x = GetSystemMetrics(SM_CXICON), icon_y = GetSystemMetrics(SM_CYICON);
    int plot_width = std::max(0, w - b.legend_width - b.left_band - 30);
    int plot_height = TitleShown(s) ? std::max(0, h - b.bottom_band - 2 * t - 30) : std::max(0, h - b.bottom_band - 30);
    s.OriginX = s.LegendPosition == 1 ? client.left + b.left_band + b.legend_width + 7 : client.left + b.left_band + 15;
    s.OriginY = client.bottom - b.bottom_band - 15;
    const int title_room = q * 3 / 2;
    if (HasText(s.CategoryTitle)) {
        plot_height = std::max(0, plot_height - title_room);
        s.OriginY -= title_room;
    }
    if (HasText(s.ValueTitle)) {
        plot_width = std::max(0, plot_width - title_room);
        s.OriginX += title_room;
    }
    if ((d.Styles & CHF_DEPTHLEGEND) != 0 && !IsHorizontalBarType(type)) {
        Font font = CreateFontIndirect(s.LabelFont);
        Font old;
        if (font) old = dc->Select(font);
        plot_width -= std::max(WidestLabel(hwnd, dc, s, kDepthAxis, s.DepthAxis.Count), icon_x);
        if (font) {
            dc->Select(old);
            ChartDeleteObject(font);
        }
        if (HasText(s.DepthTitle)) plot_width -= title_room;
        plot_width = std::max(0, plot_width);
    }
    // The legend's panel, as the legend draws it, lies inside the window with a margin: where
    // the widths above leave it too little room, the plot gives up the difference (on the left,
    // the plot moves right by it); where they leave enough, they stand.
    const int plan_width = plot_width, plan_origin = s.OriginX;
    const int panel_width = b.series_width + (LegendWithLineSamples(type, d.SeriesCount) ? 58 : 20);
    const int axis_texts = FlatAxisTextsLeft(s, b);
    if (s.LegendPosition == 1) {
        const int needed = client.left + kLegendMargin + panel_width + kLegendMargin + axis_texts;
        if (s.OriginX < needed) {
            plot_width = std::max(0, plot_width - (needed - s.OriginX));
            s.OriginX = needed;
        }
    } else {
        int gap = 8;
        if ((d.Styles & CHF_DEPTHLEGEND) != 0 && !IsHorizontalBarType(type) && type != 38) {
            Font font = CreateFontIndirect(s.LabelFont);
            Font old;
            if (font) old = dc->Select(font);
            gap = q / 2 + std::max(WidestLabel(hwnd, dc, s, kDepthAxis, s.DepthAxis.Count), icon_x) + 3 * s.LabelCharWidth + 8;
            if (font) {
                dc->Select(old);
                ChartDeleteObject(font);
            }
        }
        const int room = client.right - kLegendMargin - panel_width - gap - s.OriginX;
        if (plot_width > room) plot_width = std::max(0, room);
    }
    // A legend taller than the room below the plot's top is not drawn either.
    const int legend_height = TruncToInt(q * (1.25 * d.SeriesCount + 0.25));
    const bool too_tall = s.OriginY - plot_height + legend_height > client.bottom - kLegendMargin;
    if (LegendDropped(s, b.legend_width, plot_width, h) || too_tall) {
        s.Degradation = std::max(s.Degradation, 1);
        plot_width = plan_width + b.legend_width;
        s.OriginX = plan_origin;
        if (s.LegendPosition == 1) s.OriginX += 7 - b.legend_width;
    }
    // The axis texts left of the plot stay inside the window.
    if (s.OriginX - axis_texts < client.left) {
        const int shift = client.left + axis_texts - s.OriginX;
        s.OriginX += shift;
        plot_width = std::max(0, plot_width - shift);
    }
    if (plot_height < icon_y || plot_width < icon_x) {
        s.Degradation = std::max(s.Degradation, 2);
        s.OriginX = client.left;
        s.OriginY = client.bottom;
        plot_width = w;
        plot_height = h;
    }
    if (d.ValueAxis.Count < 1) d.ValueAxis.Count = 5;
    if (d.CategoryAxis.Count < 1) d.CategoryAxis.Count = 5;
    const int rows = d.CategoryAxis.Count, ticks = d.ValueAxis.Count;
    if (plot_width < 2 * std::int64_t{rows} || plot_height < 2 * std::int64_t{ticks}) {
        s.Degradation = 3;
        return;
    }
    const double value_step = AxisStep(s, d.ValueAxis);
    if (IsHorizontalBarType(type)) {
        const double f = GapFraction(d.CategoryAxis.GapLevel);
        s.BarWidth = TruncToInt(plot_height / (rows * (1 + f)));
        s.BarGap = TruncToInt(s.BarWidth * f);
        s.ViewRowCount = rows;
        s.CellHeight = plot_width / ticks;
        if (value_step == 0) return;
        s.ValueScale = s.CellHeight / value_step;
    } else {
        s.CellHeight = plot_height / ticks;
        if (value_step == 0) return;
        s.ValueScale = s.CellHeight / value_step;
        if (IsPointType(type)) {
            if (rows - 1 == 0) return;
            s.BarWidth = plot_width / (rows - 1);
            s.BarGap = 0;
        } else if (type == 32) {
            s.BarWidth = plot_width / rows;
            s.BarGap = 0;
        } else {
            const double f = GapFraction(d.CategoryAxis.GapLevel);
            s.BarWidth = TruncToInt(plot_width / (rows * (1 + f)));
            s.BarGap = TruncToInt(s.BarWidth * f);
        }
        s.ViewRowCount = rows;
        s.CellWidth = s.CellDepth = plot_width / rows;
        const double category_step = AxisStep(s, d.CategoryAxis);
        if (category_step == 0) return;
        s.XScale = s.CellWidth / category_step;
    }
    s.CanScroll = s.ViewRowCount < s.RowCount ? 1 : 0;
}

void LayoutProjected(ChartState& s, const RECT& client, const Bands& b, int view) {
    ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    const int n = d.SeriesCount;
    const int w = client.Width(), h = client.Height();
    const int u = w - 50, v = h - 50;
    const int q = s.LabelLineHeight, t = s.TitleLineHeight;
    const auto [lo, hi] = ValueTickBounds(s);
    const bool move_origin = (d.Styles & CHF_MOVEORIGIN) != 0;
    const bool parallel = s.Projection == 1;
    const int px = parallel ? kPxParallel[view] : kPxPerspective[view];
    const int py = parallel ? kPyParallel[view] : kPyPerspective[view];

    int plot_width = std::max(0, u - b.left_band - b.legend_width);
    // The legend stands at the top right, below the title: one taller than the room below is not
    // drawn either.
    const int legend_top = client.top + 25 + (HasText(s.ChartTitle) ? TruncToInt(1.5 * t) : 0);
    const bool too_tall = legend_top + TruncToInt(q * (1.25 * n + 0.25)) > client.bottom - kLegendMargin;
    const bool dropped = LegendDropped(s, b.legend_width, plot_width, h) || too_tall;
    if (dropped) s.Degradation = std::max(s.Degradation, 1);
    int side = 0;  // 0 no legend, 1 left, 2 right
    if (!dropped) {
        if (s.LegendPosition == 1)
            side = 1;
        else if (s.LegendPosition == 2)
            side = 2;
        else
            side = move_origin && (view == 0 || view == 2 || view == 3 || view == 4) ? 1 : 2;
    }
    const int free_width = side == 0 ? u - b.left_band : u - b.left_band - b.legend_width;
    const int free_height = v - b.bottom_band;
    if (move_origin) {
        s.OriginX = client.left + b.left_band + free_width / 5 * px + 25;
        s.OriginY = client.top + free_height / 5 * py + 25;
    } else {
        s.OriginX = client.left + b.left_band + free_width / 2 + 25;
        s.OriginY = client.top + free_height / 2 + 25;
    }
    if (side == 1) s.OriginX += b.legend_width;
    plot_width = std::max(0, free_width);

    int plot_height = std::max(0, v - b.bottom_band - q);
    if (TitleShown(s)) {
        plot_height = std::max(0, v - b.bottom_band - q - t * 2 / 3);
        s.OriginY += t * 2 / 3;
    }
    plot_width = move_origin ? plot_width * 2 / 3 : plot_width / 2;
    if (!parallel) s.OriginY += plot_height / 5;

    if (d.ValueAxis.Count == 0) d.ValueAxis.Count = 5;
    const std::int64_t ticks = d.ValueAxis.Count;
    const std::int64_t m = std::llabs(lo) > std::llabs(hi) ? lo : hi;
    std::int64_t divisor;
    if (IsStackedProjected(type)) {
        divisor = std::max<std::int64_t>(ticks, std::llabs(m) * n);
        if (divisor == 0) return;
        s.CellHeight = static_cast<std::int32_t>(plot_height / divisor);
    } else if (lo >= 1 && hi <= 0) {
        divisor = std::llabs(hi) + std::max(lo, ticks);
        if (divisor == 0) return;
        s.CellHeight = static_cast<std::int32_t>(plot_height / 2 / divisor);
    } else {
        divisor = std::max<std::int64_t>(std::llabs(m), ticks);
        if (divisor == 0) return;
        s.CellHeight = static_cast<std::int32_t>(plot_height / 2 / divisor);
    }

    if (d.CategoryAxis.Count == 0) d.CategoryAxis.Count = 5;
    const int rows = d.CategoryAxis.Count;
    if (rows < 0) return;
    s.CellWidth = plot_width / rows;
    if (s.CellHeight < 2 || s.CellWidth < 2) s.Degradation = std::max(s.Degradation, 2);
    // The layout ends here only when the picture was already down to its background.
    if (s.Degradation > 2) return;

    const double value_step = AxisStep(s, d.ValueAxis), category_step = AxisStep(s, d.CategoryAxis);
    if (value_step == 0 || category_step == 0) return;
    s.ValueScale = s.CellHeight / value_step;
    s.XScale = s.CellWidth / category_step;

    const bool gapless = (type >= 1 && type <= 4) || type == 8 || type == 9;
    const double f = gapless ? 0.0 : GapFraction(d.CategoryAxis.GapLevel);
    const double slots = rows * (1 + f) - f;
    if (slots == 0) return;
    s.BarWidth = TruncToInt(plot_width / slots);
    s.BarGap = TruncToInt(s.BarWidth * f);
    s.ViewRowCount = rows;

    double a, bdepth;
    if (parallel) {
        a = plot_width / 0.70710678;
        bdepth = (plot_height / 3) / 0.70710678;
    } else {
        a = plot_width - plot_height / 4;
        bdepth = plot_height / 3;
    }
    const double g = GapFraction(d.SeriesAxis.GapLevel);
    if (n == 0 || 1 + g == 0) return;
    s.CellDepth = TruncToInt(std::min(a, bdepth) / (n * (1 + g)));
    s.DepthGap = TruncToInt(s.CellDepth * g);

    if (s.ViewRowCount < s.RowCount) {
        s.CanScroll = 1;
    } else {
        s.CanScroll = 0;
        s.ViewRowCount = s.RowCount;
        s.LastRow = s.RowCount;
    }
    const std::int64_t depth_room = (std::int64_t{s.CellDepth} + s.DepthGap) * n;
    const std::int64_t width_room = (std::int64_t{s.BarGap} + s.BarWidth) * rows;
    const std::int64_t m2 = std::max(depth_room, width_room);
    s.EyeX = s.EyeZ = static_cast<std::int32_t>(std::clamp<std::int64_t>(3 * m2, INT32_MIN, INT32_MAX));
    s.EyeY = s.Elevation == 1 ? (v - q) * 3 / 5 : (v - q) / 5;
}

// The first stored row at or beyond `x` in the value type; `stored` when there is none; -1 when
// a row cannot be read.
std::int64_t FirstRowAtOrBeyond(const ChartState& s, double dx, std::int64_t ix) {
    const std::int64_t stored = RecordArrayCount(s.Rows);
    RowReader row(s);
    for (std::int64_t r = 0; r < stored; ++r) {
        if (!row.Read(r)) return -1;
        if (s.IsDouble() ? row.X() >= dx : row.IntX() >= ix) return r;
    }
    return stored;
}

}  // namespace

void AdjustDegradation(ChartState& s) {
    if ((s.Definition.Styles & CHF_NODEGRADE) != 0) {
        if (s.Degradation != 3) s.Degradation = 0;
    } else if (IsPieType(s.ChartType()) && s.Degradation == 3) {
        s.Degradation = 1;
    }
}

std::pair<std::int64_t, std::int64_t> ValueTickBounds(const ChartState& s) {
    std::int64_t lower = 0, upper = 0;
    if (s.IsDouble()) {
        const double step = s.Definition.ValueAxis.Step.AsDouble();
        if (step != 0) {
            lower = TruncToInt(s.Range.Min.AsDouble() / step);
            upper = TruncToInt(s.Range.Max.AsDouble() / step);
        }
    } else {
        const std::int64_t step = s.Definition.ValueAxis.Step.AsInt();
        if (step != 0) {
            lower = s.Range.Min.AsInt() / step;
            upper = s.Range.Max.AsInt() / step;
        }
    }
    if (lower == 0 && upper == 0) return {s.Definition.ValueAxis.Count, 0};
    return {lower, upper};
}

int ScratchSize(ChartState& s, int kind) {
    const int type = s.ChartType();
    const std::int64_t n = std::max(s.SeriesCount(), 0);
    std::int64_t cells;
    if (PlacesRowsByX(type)) {
        const ChartAxis& axis = s.Definition.CategoryAxis;
        std::int64_t at_end, at_origin;
        if (s.IsDouble()) {
            const double o = axis.Origin.AsDouble();
            at_end = FirstRowAtOrBeyond(s, o + axis.Step.AsDouble() * axis.Count, 0);
            at_origin = FirstRowAtOrBeyond(s, o, 0);
        } else {
            const std::int64_t o = axis.Origin.AsInt();
            at_end = FirstRowAtOrBeyond(s, 0, o + std::int64_t{axis.Step.AsInt()} * axis.Count);
            at_origin = FirstRowAtOrBeyond(s, 0, o);
        }
        if (at_end < 0 || at_origin < 0) {
            s.Degradation = 3;
            return 0;
        }
        const std::int64_t stored = RecordArrayCount(s.Rows);
        if (at_origin == stored) at_origin = 0;
        cells = n * (at_end - at_origin + 5);
    } else {
        // A count below 1, which the layout sets to 5, counts as 5.
        const std::int64_t rows = s.ViewRowCount < 1 ? 5 : s.ViewRowCount;
        cells = n * rows + 5;
    }
    if (cells <= 0) {
        s.Degradation = 3;
        return 0;
    }
    std::int64_t size;
    if (kind == 1)
        size = cells * 24;
    else if (kind == 2)
        size = cells * 6;
    else if ((type < 10 && type != 8) || type == 11)
        size = cells * 8;
    else if ((type >= 28 && type <= 31) || type == 39 || type == 43)
        size = cells * 2;
    else
        size = cells * 4;
    // A size beyond 32 bits cannot be held: as a failed allocation.
    return size > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<int>(size);
}

namespace {

// More scratch than any window can show (a host's category count in the millions, sized before
// the layout finds that it cannot be drawn) is refused like a failed allocation.
constexpr int kScratchLimit = 1 << 24;

}  // namespace

void LayoutChart(HWND hwnd, HDC dc, ChartState& s) {
    if (s.Degradation < 0 || s.Degradation > 3) s.Degradation = 0;
    const int view = s.ChartType() == 10 ? 0 : ViewInUse(s);
    RECT client;
    GetClientRect(hwnd, &client);
    const Bands bands = MeasureBands(hwnd, dc, s);
    if (s.ChartType() > 11)
        LayoutFlat(hwnd, dc, s, client, bands);
    else
        LayoutProjected(s, client, bands, view);
}

// ---- Painting ----

namespace {

bool AllocateScratch(ChartState& s, ChartScratch& scratch) {
    const int type = s.ChartType();
    if (type == 38) return true;
    try {
        const int points = ScratchSize(s, 0);
        if (points < 0 || points > kScratchLimit || s.Degradation == 3) return false;
        scratch.Points.assign(static_cast<std::size_t>(points), WorldPoint{});
        if (type < 10 || type == 11) {
            const int faces = ScratchSize(s, 1), list = ScratchSize(s, 2);
            if (faces < 0 || list < 0 || faces > kScratchLimit || s.Degradation == 3) return false;
            scratch.Faces.assign(static_cast<std::size_t>(faces), 0);
            scratch.FaceList.assign(static_cast<std::size_t>(list), 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The data of the flat types stay inside the plot.
void ClipToPlot(HDC dc, const ChartState& s, const RECT& client) {
    const int type = s.ChartType();
    const ChartDefinition& d = s.Definition;
    // Type 41 counts among the point types here too, so its data end at the plot's edge.
    const std::int64_t n = IsPointType(type) ? std::int64_t{d.CategoryAxis.Count} - 1 : d.CategoryAxis.Count;
    const std::int64_t value_extent = std::int64_t{s.CellHeight} * d.ValueAxis.Count;
    const auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1000000000, 1000000000)); };
    int right, top;
    if (IsHorizontalBarType(type)) {
        right = clamp(s.OriginX + value_extent);
        top = clamp(s.OriginY - n * SlotWidth(s));
    } else {
        right = clamp(s.OriginX + n * SlotWidth(s));
        top = clamp(s.OriginY - value_extent);
    }
    dc->ExcludeClipRect(s.OriginX, client.top, client.right, top + 1);
    dc->ExcludeClipRect(client.left, s.OriginY + 1, client.right, client.bottom);
    dc->ExcludeClipRect(right + 1, client.top, client.right, client.bottom);
    dc->ExcludeClipRect(client.left, client.top, s.OriginX + 1, client.bottom);
}

void BuildGeometry(ChartState& s, ChartScratch& scratch) {
    const int type = s.ChartType();
    if ((type >= 1 && type <= 8) || type == 11)
        BuildBoxGeometry(s, scratch);
    else if (PlacesRowsByX(type))
        BuildXYGeometry(s, scratch);
    else if (type != 10 && type != 38)
        BuildFlatGeometry(s, scratch);
}

// A font made from `font` selected for one drawing step; deleted when the step ends.
class ScopedFont {
public:
    ScopedFont(HDC dc, const LOGFONT& font) : dc_(dc), font_(CreateFontIndirect(font)) {
        if (font_) old_ = dc_->Select(font_);
    }
    ~ScopedFont() {
        if (font_) {
            dc_->Select(old_);
            ChartDeleteObject(font_);
        }
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC dc_;
    Font font_;
    Font old_;
};

}  // namespace

bool PrepareChartPaint(HWND hwnd, HDC dc, ChartState& s, ChartScratch& scratch) {
    s.ViewRowCount = s.Definition.CategoryAxis.Count;
    if (!AllocateScratch(s, scratch) || s.Degradation == 3) return false;
    LayoutChart(hwnd, dc, s);
    AdjustDegradation(s);
    if (s.Degradation == 3) return false;
    BuildGeometry(s, scratch);
    return s.Degradation != 3;
}

void DrawChartData(HWND hwnd, HDC dc, ChartState& s, ChartScratch& scratch, const RECT& client) {
    const int type = s.ChartType();
    switch (type) {
        case 1: case 2: DrawProjectedAreas(hwnd, dc, s, scratch); return;
        case 3: case 4: case 9: DrawProjectedStackedAreas(hwnd, dc, s, scratch); return;
        case 5: DrawProjectedBars(hwnd, dc, s, scratch); return;
        case 6: case 7: case 11: DrawProjectedStackedBars(hwnd, dc, s, scratch); return;
        case 8: DrawProjectedRibbons(hwnd, dc, s, scratch); return;
        case 10: DrawProjectedPie(hwnd, dc, s, client); return;
        case 38: DrawFlatPie(hwnd, dc, s, client); return;
        default: break;
    }
    if (!IsFlatType(type)) return;
    const double origin = s.IsDouble() ? s.Definition.ValueAxis.Origin.AsDouble()
                                       : static_cast<double>(s.Definition.ValueAxis.Origin.AsInt());
    const int shift = TruncToInt(origin * s.ValueScale);
    if (IsHorizontalBarType(type))
        dc->SetWindowOrg(shift, 0);
    else
        dc->SetWindowOrg(0, -shift);
    if ((type >= 20 && type <= 27) || type == 32 || type == 42)
        DrawFlatBars(hwnd, dc, s, scratch);
    else if ((type >= 28 && type <= 31) || (type >= 39 && type <= 41) || type == 43)
        DrawFlatLines(hwnd, dc, s, scratch);
    else if (type >= 33 && type <= 37)
        DrawFlatAreas(hwnd, dc, s, scratch);
    dc->SetWindowOrg(0, 0);
}

void PaintChartWindow(HWND hwnd, ChartState* state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc != nullptr && state != nullptr) PaintChart(hwnd, dc, *state);
    EndPaint(hwnd, &paint);
}

void PaintChart(HWND hwnd, HDC dc, ChartState& s) {
    if (dc == nullptr || s.Painting) return;
    struct PaintingFlag {
        ChartState& s;
        explicit PaintingFlag(ChartState& state) : s(state) { s.Painting = true; }
        ~PaintingFlag() { s.Painting = false; }
    } painting(s);
    RECT client;
    GetClientRect(hwnd, &client);
    AdjustDegradation(s);
    if (s.OwnerBackground == 1) {
        if (s.Definition.Callback != nullptr)
            s.Definition.Callback(hwnd, CHC_PAINTBKGND, reinterpret_cast<std::intptr_t>(dc),
                                  static_cast<std::intptr_t>(MAKELONG(static_cast<std::uint32_t>(client.left),
                                                                      static_cast<std::uint32_t>(client.top))),
                                  static_cast<std::intptr_t>(MAKELONG(static_cast<std::uint32_t>(client.Width()),
                                                                      static_cast<std::uint32_t>(client.Height()))));
    } else if (s.BackBrush) {
        dc->FillRect(client, s.BackBrush);
    }
    if (s.Degradation == 3 || s.Redraw == 0) return;
    // The scratch of this paint; nothing of it outlives the paint.
    ChartScratch scratch;
    if (!PrepareChartPaint(hwnd, dc, s, scratch)) return;

    const int type = s.ChartType();
    const bool flat = IsFlatType(type);
    if (flat && s.Degradation < 2) {
        Pen old_pen = dc->Select(s.FramePen);
        DrawFlatPlotPanel(hwnd, dc, s);
        if (type != 38) {
            ScopedFont label(dc, s.LabelFont);
            DrawFlatAxes(hwnd, dc, s);
        }
        if (old_pen) dc->Select(old_pen);
    }

    const int saved = dc->SaveDC();
    if (flat && type != 38) {
        ClipToPlot(dc, s, client);
        const int n = s.SeriesCount();
        if (((type == 26 || type == 27) && n == 0) || (type == 33 && n == 1)) {
            dc->RestoreDC(saved);
            return;
        }
    }
    const bool selection = (s.Definition.Styles & CHF_SELECTION) != 0;
    if (selection) HideCaret(hwnd);
    DrawChartData(hwnd, dc, s, scratch, client);
    if (selection) ShowCaret(hwnd);
    dc->RestoreDC(saved);

    if (s.Degradation < 2) {
        Pen old_pen = dc->Select(s.FramePen);
        {
            ScopedFont label(dc, s.LabelFont);
            if (type < 10 || type == 11) DrawProjectedAxes(hwnd, dc, s);
            const bool one_coloured = s.SeriesCount() == 1 && s.VaryColors != 0;
            if (s.Degradation == 0 && type != 39 && !one_coloured) DrawChartLegend(hwnd, dc, s);
        }
        if ((s.Definition.Styles & CHF_NOTITLE) == 0) {
            ScopedFont title(dc, s.TitleFont);
            DrawChartTitle(hwnd, dc, s, client);
        }
        if (old_pen) dc->Select(old_pen);
    }
}

// ---- Series colours, brushes and pens ----

namespace {

constexpr COLORREF kSeriesColours[12] = {
    Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),   Rgb(255, 255, 0), Rgb(255, 0, 255), Rgb(0, 255, 255),
    Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(0, 0, 128),   Rgb(128, 128, 0), Rgb(128, 0, 128), Rgb(0, 128, 128)};

constexpr int kHatches[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};

// The colour with one zero component set to `value`: blue when red and green are both set, else
// green when red is set, else red.
COLORREF Shade(COLORREF c, std::uint8_t value) {
    const std::uint8_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    if (r != 0 && g != 0) return Rgb(r, g, value);
    if (r != 0) return Rgb(r, value, b);
    return Rgb(value, g, b);
}

}  // namespace

void BuildSeriesBrushes(SeriesStyle& entry, bool keep_pen) {
    const auto null_brush = Brush::From(GetStockObject(NULL_BRUSH));
    for (Brush* brush : {&entry.FrontBrush, &entry.SideBrush, &entry.TopBrush}) {
        if (*brush != null_brush) ChartDeleteObject(*brush);
        *brush = Brush();
    }
    if (!keep_pen) {
        ChartDeleteObject(entry.LinePen);
        entry.LinePen = Pen();
    }
    if (entry.Pattern == 1) {
        entry.FrontBrush = entry.SideBrush = entry.TopBrush = null_brush;
    } else if (entry.Pattern >= 2 && entry.Pattern <= 7) {
        const int hatch = kHatches[entry.Pattern - 2];
        entry.FrontBrush = CreateHatchBrush(hatch, entry.FrontColor);
        entry.SideBrush = CreateHatchBrush(hatch, entry.SideColor);
        entry.TopBrush = CreateHatchBrush(hatch, entry.TopColor);
    } else {
        entry.FrontBrush = CreateSolidBrush(entry.FrontColor);
        entry.SideBrush = CreateSolidBrush(entry.SideColor);
        entry.TopBrush = CreateSolidBrush(entry.TopColor);
    }
    if (!keep_pen) entry.LinePen = CreatePen(PS_SOLID, 2, entry.FrontColor);
}

void SetDefaultSeriesStyles(ChartState& state) {
    for (std::size_t i = 0; i < state.SeriesStyles.size(); ++i) {
        SeriesStyle& entry = state.SeriesStyles[i];
        const COLORREF c = kSeriesColours[i % 12];
        entry.FrontColor = c;
        entry.SideColor = Shade(c, 192);
        entry.TopColor = Shade(c, 128);
        entry.Pattern = 0;
        BuildSeriesBrushes(entry, false);
    }
}

}  // namespace controls
