// ReportChart::Draw: the chart's picture in the rectangle given, in the font selected into the
// device context (the rotated axis title in the same font turned by 90 degrees).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/reports/report_chart.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace engine {
namespace {

namespace gdi = platform::gdi;

constexpr gdi::COLORREF kWhite = 0xFFFFFF;
constexpr gdi::COLORREF kGrey = 0x808080;
constexpr int kMargin = 4;
// The legend's names and the time labels keep this far from the picture's edges.
constexpr int kEdge = 8;
// A legend name stands this far below its sample line, and as far above the next one.
constexpr int kSampleGap = 3;

std::string Format(const char* format, double value) {
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string TimeLabel(const char* format, DBTime when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

int TextWidth(gdi::DeviceContext& dc, std::string_view text) {
    gdi::Size size;
    return dc.GetTextExtentPoint32(text, &size) ? size.cx : 0;
}

void Line(gdi::DeviceContext& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

const char* AxisTitle(int type) {
    switch (type) {
        case chart_type::kUtilisation:
            return "Utilization (%)";
        case chart_type::kVolume:
            return "Volume (KB)";
        case chart_type::kResponseTime:
            return "Response Time (ms)";
        default:
            return "";
    }
}

}  // namespace

void ReportChart::Draw(gdi::DeviceContext& dc, const gdi::Rect& rect, const gdi::LOGFONT& font) {
    const gdi::Brush white = gdi::CreateSolidBrush(kWhite);
    dc.FillRect(rect, white);
    gdi::DeleteObject(white);
    dc.SetTextColor(text_colour);
    if (!valid) return;

    const gdi::Pen grid = gdi::CreatePen(gdi::PS_SOLID, 1, kGrey);
    std::array<gdi::Pen, kMostSeries> pens;
    for (int j = 0; j < kMostSeries; ++j) {
        pens[static_cast<std::size_t>(j)] =
            gdi::CreatePen(j % 2 == 0 ? gdi::PS_SOLID : gdi::PS_DOT, 1, colours[static_cast<std::size_t>(j)]);
    }
    const gdi::Pen old_pen = dc.Select(grid);
    const unsigned old_align = dc.GetTextAlign();
    if (dirty) ComputeScale();

    gdi::TEXTMETRIC metrics;
    const int th = dc.GetTextMetrics(&metrics) ? std::max(1, metrics.tmHeight) : 12;
    int legend_width = TextWidth(dc, names[static_cast<std::size_t>(longest_name)].data()) + th;
    if (legend_width < 1) legend_width = rect.Width() / 5;

    // Title band.
    const int band = title[0] != '\0' ? th + kMargin : th / 2;
    if (title[0] != '\0') {
        dc.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
        dc.TextOut(rect.left + rect.Width() / 2, rect.top + kMargin / 2, title.data());
    }

    // Plot area: the axis title and the value labels at the left, the legend at the right, the
    // time labels below.
    const char* label_format = type == chart_type::kUtilisation ? "%3.0f%%" : "%6.0f";
    const int label_column =
        TextWidth(dc, Format(type == chart_type::kUtilisation ? "%3.0f%%" : "%.0f", axis_maximum)) + 4;
    const int plot_left = rect.left + th + 2 + label_column;
    const int plot_top = rect.top + band + th / 2;
    const int legend_left = rect.right - kEdge - legend_width;
    int plot_right = layout_legend ? legend_left - kMargin - 2 : rect.right - kMargin - 2;
    // A time label stands centred under its boundary: the last one, under the plot's right end,
    // keeps inside the picture.
    const char* time_format = TimeLabelFormat();
    const int time_label_width = TextWidth(dc, TimeLabel(time_format, start));
    if (layout_time_labels) plot_right = std::min(plot_right, rect.right - kEdge - (time_label_width + 1) / 2);
    // The time labels stand below the lowest value label, which is centred on the plot's bottom.
    const int time_labels_top = th / 2 + 1;
    const int plot_bottom = rect.bottom - time_labels_top - th - 3;
    const int plot_width = plot_right - plot_left;
    const int plot_height = plot_bottom - plot_top;

    // Legend: each series' sample line with its name right-aligned beneath, clear of the line
    // above it and of the next one.
    if (layout_legend) {
        int y = plot_top;
        dc.SetTextAlign(gdi::TA_RIGHT | gdi::TA_TOP);
        for (int j = 0; j < series_count; ++j) {
            dc.Select(pens[static_cast<std::size_t>(j)]);
            Line(dc, legend_left, y, rect.right - kEdge, y);
            dc.SetTextColor(colours[static_cast<std::size_t>(j)]);
            dc.TextOut(rect.right - kEdge, y + kSampleGap, names[static_cast<std::size_t>(j)].data());
            y += th + 2 * kSampleGap;
        }
        dc.SetTextColor(text_colour);
    }
    if (plot_width < 1 || plot_height < 1) {
        dc.SetTextAlign(old_align);
        dc.Select(old_pen);
        gdi::DeleteObject(grid);
        for (const gdi::Pen pen : pens) gdi::DeleteObject(pen);
        return;
    }

    // Value axis: a grid line and a label at each division, from the axis maximum down.
    const double range = axis_maximum - axis_minimum > 0 ? axis_maximum - axis_minimum : 1;
    dc.Select(grid);
    dc.SetTextAlign(gdi::TA_RIGHT | gdi::TA_TOP);
    for (int d = 0; d <= divisions; ++d) {
        const int y = plot_top + static_cast<int>(std::lround(static_cast<double>(plot_height) * d / divisions));
        Line(dc, plot_left, y, plot_right, y);
        const double value = axis_maximum - range * d / divisions;
        dc.TextOut(plot_left - 3, y - th / 2, Format(label_format, value));
    }

    // Time axis: a line at each bucket boundary, labels where there is room for them.
    const double bucket_width = static_cast<double>(plot_width) / last_bucket;
    const auto boundary = [&](int i) { return plot_left + static_cast<int>(std::lround(bucket_width * i)); };
    for (int i = 0; i <= last_bucket; ++i) Line(dc, boundary(i), plot_top, boundary(i), plot_bottom + 3);
    if (layout_time_labels) {
        const double label_width = time_label_width;
        double labelled = -1e9;
        dc.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
        for (int i = 0; i <= last_bucket; ++i) {
            const int x = boundary(i);
            if (x < labelled + 1.2 * label_width) continue;
            const DBTime when = start + static_cast<DBTime>(bucket_length) * static_cast<DBTime>(i);
            const std::string text = TimeLabel(time_format, when);
            const int half = TextWidth(dc, text) / 2;
            if (x - half < rect.left + kMargin || x + half > rect.right - kEdge) continue;
            dc.TextOut(x, plot_bottom + time_labels_top, text);
            labelled = x;
        }
    }

    // The axis title, turned to run upwards along the left edge, centred on the plot.
    const char* axis_title = AxisTitle(type);
    const int axis_title_width = TextWidth(dc, axis_title);
    gdi::LOGFONT turned = font;
    turned.lfEscapement = 900;
    turned.lfOrientation = 900;
    const gdi::Font turned_font = gdi::CreateFontIndirect(turned);
    const gdi::Font old_font = dc.Select(turned_font);
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    dc.TextOut(rect.left + 1, plot_top + plot_height / 2 + axis_title_width / 2, axis_title);
    dc.Select(old_font);
    gdi::DeleteObject(turned_font);

    // The series, the first drawn last so that it lies on top.
    std::vector<gdi::Point> points(static_cast<std::size_t>(last_bucket) + 1);
    for (int j = series_count - 1; j >= 0; --j) {
        for (int b = 0; b <= last_bucket; ++b) {
            const double v = Value(b, j);
            points[static_cast<std::size_t>(b)] = gdi::Point{
                boundary(b), plot_top + static_cast<int>(std::lround(plot_height * (axis_maximum - v) / range))};
        }
        dc.Select(pens[static_cast<std::size_t>(j)]);
        dc.Polyline(points);
    }

    // The frame along the bottom and the right, one and two pixels outside the plot.
    dc.Select(grid);
    for (int off = 1; off <= 2; ++off) {
        Line(dc, plot_left, plot_bottom + off, plot_right + off + 1, plot_bottom + off);
        Line(dc, plot_right + off, plot_top, plot_right + off, plot_bottom + off + 1);
    }

    dc.SetTextAlign(old_align);
    dc.Select(old_pen);
    gdi::DeleteObject(grid);
    for (const gdi::Pen pen : pens) gdi::DeleteObject(pen);
}

}  // namespace engine
