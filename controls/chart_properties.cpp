// The property messages: one handler that reads and sets the chart's settings, with the rule
// that a setter repaints at once while Redraw is on and a getter never does.

#include <algorithm>
#include <cstring>

#include "controls/chart_paint.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;
namespace gdi = platform::gdi;

namespace {

constexpr int kThreeDFrame = 2;
constexpr int kDropShadow = 8;

template <typename T>
T* Out(LPARAM lparam) {
    return reinterpret_cast<T*>(lparam);
}

// Writes a getter's value; 1 when the message came without its record.
template <typename T>
int Give(LPARAM lparam, const T& value) {
    T* out = Out<T>(lparam);
    if (out == nullptr) return kChartBadArgument;
    *out = value;
    return kChartDone;
}

ChartAxis* AxisOf(ChartState& s, WPARAM which) {
    switch (which) {
        case 0: return &s.Definition.CategoryAxis;
        case 1: return &s.Definition.ValueAxis;
        case 2: return &s.Definition.SeriesAxis;
        case 3: return &s.DepthAxis;
        default: return nullptr;
    }
}

char* AxisTitleOf(ChartState& s, WPARAM which) {
    switch (which) {
        case 0: return s.CategoryTitle.data();
        case 1: return s.ValueTitle.data();
        case 3: return s.DepthTitle.data();
        default: return nullptr;
    }
}

struct FontSlot {
    gdi::LOGFONT* font;
    std::int32_t* width;
    std::int32_t* height;
};

bool FontOf(ChartState& s, WPARAM which, FontSlot* slot) {
    switch (which) {
        case 0: *slot = {&s.TitleFont, &s.TitleCharWidth, &s.TitleLineHeight}; return true;
        case 1: *slot = {&s.AxisTitleFont, &s.AxisTitleCharWidth, &s.AxisTitleLineHeight}; return true;
        case 2: *slot = {&s.LabelFont, &s.LabelCharWidth, &s.LabelLineHeight}; return true;
        default: return false;
    }
}

struct PanelSlot {
    std::int32_t* border;
    COLORREF* colour;
    gdi::Brush* brush;
    COLORREF* shadow_colour;
    gdi::Brush* shadow_brush;
};

bool PanelOf(ChartState& s, WPARAM which, PanelSlot* slot) {
    switch (which) {
        case 1:
            *slot = {&s.PlotBorder, &s.PlotPanelColor, &s.PlotPanelBrush, &s.PlotShadowColor, &s.PlotShadowBrush};
            return true;
        case 2:
            *slot = {&s.LegendBorder, &s.LegendColor, &s.LegendBrush, &s.LegendShadowColor, &s.LegendShadowBrush};
            return true;
        case 3:
            *slot = {&s.TitleBorder, &s.TitleColor, &s.TitleBrush, &s.TitleShadowColor, &s.TitleShadowBrush};
            return true;
        default: return false;
    }
}

bool FillPanels(const ChartState& s) { return (s.Definition.Styles & CHF_FILLPANELS) != 0; }

// Sets a font: escapement 0, measured on the window's device context. Without a device context
// or a font nothing is stored.
void SetFont(HWND hwnd, const gdi::LOGFONT& given, const FontSlot& slot) {
    gdi::LOGFONT font = given;
    font.lfEscapement = 0;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    gdi::Font made = gdi::CreateFontIndirect(font);
    if (made) {
        gdi::Font old = dc->Select(made);
        gdi::TEXTMETRIC tm;
        if (dc->GetTextMetrics(&tm)) {
            *slot.width = tm.tmAveCharWidth;
            *slot.height = tm.tmHeight + tm.tmExternalLeading;
        }
        dc->Select(old);
        gdi::DeleteObject(made);
        *slot.font = font;
    }
    ReleaseDC(hwnd, dc);
}

void CopyRangeIn(ChartState& s, const ChartValueRange& range) {
    if (s.IsDouble()) {
        s.Range = range;
        return;
    }
    // Only the low halves carry integers.
    s.Range.Min = ChartNumber::FromInt(range.Min.AsInt());
    s.Range.Max = ChartNumber::FromInt(range.Max.AsInt());
}

void CopyRangeOut(const ChartState& s, ChartValueRange* out) {
    if (s.IsDouble()) {
        *out = s.Range;
        return;
    }
    std::memcpy(out->Min.bytes, s.Range.Min.bytes, 4);
    std::memcpy(out->Max.bytes, s.Range.Max.bytes, 4);
}

}  // namespace

bool HandlePropertyMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    switch (message) {
        case WM_SETREDRAW:
        case CHM_GETDEFINITION: case CHM_SETGRIDMODE: case CHM_GETGRIDMODE: case CHM_GETSERIESCOUNT:
        case CHM_GETROWCOUNT: case CHM_SETSERIESSTYLE: case CHM_GETSERIESSTYLE: case CHM_SETAXIS:
        case CHM_GETAXIS: case CHM_SETPROJECTION: case CHM_GETPROJECTION: case CHM_SETELEVATION:
        case CHM_GETELEVATION: case CHM_SETSERIESPATTERN: case CHM_GETSERIESPATTERN: case CHM_SETGRIDCOLOR:
        case CHM_GETGRIDCOLOR: case CHM_SETOUTLINECOLOR: case CHM_GETOUTLINECOLOR: case CHM_SETLEGENDPOS:
        case CHM_GETLEGENDPOS: case CHM_GETSTOREDCOUNT: case CHM_GETFIRSTSTORED: case CHM_SETAXISTITLE:
        case CHM_GETAXISTITLE: case CHM_SETTITLE: case CHM_GETTITLE: case CHM_SETFONT: case CHM_GETFONT:
        case CHM_GETVALUERANGE: case CHM_SETVALUERANGE: case CHM_GETEXPLODED: case CHM_SETEXPLODED:
        case CHM_GETBKCOLOR: case CHM_SETBKCOLOR: case CHM_GETTEXTCOLOR: case CHM_SETTEXTCOLOR:
        case CHM_GETVERSION: case CHM_SETSERIESPEN: case CHM_GETMARKER: case CHM_SETMARKER:
        case CHM_GETPIESTYLE: case CHM_SETPIESTYLE: case CHM_GETVARYCOLORS: case CHM_SETVARYCOLORS:
        case CHM_GETOWNERBKGND: case CHM_SETOWNERBKGND: case CHM_GETLABELALIGN: case CHM_SETLABELALIGN:
        case CHM_GETGRIDPENSTYLE: case CHM_SETGRIDPENSTYLE: case CHM_GETORIGIN: case CHM_GETCELLWIDTH:
        case CHM_GETCELLHEIGHT: case CHM_GETCELLDEPTH: case CHM_GETFRAMECOLOR: case CHM_SETFRAMECOLOR:
        case CHM_GETPANELBORDER: case CHM_SETPANELBORDER: case CHM_GETPANELCOLOR: case CHM_SETPANELCOLOR:
        case CHM_GETWALLCOLOR: case CHM_SETWALLCOLOR: case CHM_GETLEGENDCOLOR: case CHM_SETLEGENDCOLOR:
        case CHM_GETTITLECOLOR: case CHM_SETTITLECOLOR: case CHM_GETDECIMALS: case CHM_SETDECIMALS:
        case CHM_GETDIGITS: case CHM_SETDIGITS: case CHM_GETPIELABELS: case CHM_SETPIELABELS:
        case CHM_GETSHADOWCOLOR: case CHM_SETSHADOWCOLOR: case CHM_SETNODATA: case CHM_CLEARNODATA:
        case CHM_GETNODATA:
            break;
        default:
            return false;
    }
    *result = 0;
    std::shared_ptr<ChartState> state = ChartOf(hwnd);
    if (state == nullptr) return true;
    ChartState& s = *state;
    const auto value = static_cast<std::int32_t>(lparam);
    const auto colour = static_cast<COLORREF>(lparam);
    const int series = s.SeriesCount();
    int answer = kChartDone;
    bool repaint = false;  // a setter that changed something
    switch (message) {
        case WM_SETREDRAW:
            s.Redraw = wparam != 0 ? 1 : 0;
            repaint = true;
            break;
        case CHM_GETDEFINITION:
            answer = Give(lparam, s.Definition);
            break;
        case CHM_SETGRIDMODE:
            if (value < 1 || value > 4) return *result = kChartBadArgument, true;
            s.GridMode = value;
            repaint = true;
            break;
        case CHM_GETGRIDMODE: answer = Give(lparam, s.GridMode); break;
        case CHM_GETSERIESCOUNT: answer = Give<std::int32_t>(lparam, series); break;
        case CHM_GETROWCOUNT: answer = Give(lparam, s.RowCount); break;
        case CHM_SETSERIESSTYLE: {
            const auto* style = reinterpret_cast<const ChartSeriesStyle*>(lparam);
            if (wparam >= static_cast<WPARAM>(s.StyleCount()) || style == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            SeriesStyle& entry = s.SeriesStyles[wparam];
            entry.FrontColor = style->FrontColor;
            entry.SideColor = style->SideColor;
            entry.TopColor = style->TopColor;
            BuildSeriesBrushes(entry, entry.Pattern != 0);
            repaint = true;
            break;
        }
        case CHM_GETSERIESSTYLE:
            if (wparam >= static_cast<WPARAM>(s.StyleCount())) {
                answer = kChartBadArgument;
                break;
            }
            answer = Give(lparam, ChartSeriesStyle{s.SeriesStyles[wparam].FrontColor,
                                                   s.SeriesStyles[wparam].SideColor,
                                                   s.SeriesStyles[wparam].TopColor});
            break;
        case CHM_SETAXIS: {
            ChartAxis* axis = AxisOf(s, wparam);
            const auto* given = reinterpret_cast<const ChartAxis*>(lparam);
            if (axis == nullptr || given == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            *axis = *given;
            if (wparam == 2) {
                // The names are copied into the chart's own table; the host's array may go.
                if ((given->LabelKind & 0xF) == 3 && given->Texts != nullptr) CopySeriesNames(s, given->Texts);
                axis->Texts = s.SeriesNames.empty() ? nullptr : s.SeriesNamePointers.data();
            } else {
                axis->Texts = nullptr;
            }
            repaint = true;
            break;
        }
        case CHM_GETAXIS: {
            ChartAxis* axis = AxisOf(s, wparam);
            answer = axis == nullptr ? kChartBadArgument : Give(lparam, *axis);
            break;
        }
        case CHM_SETPROJECTION:
            if (value < 1 || value > 2) return *result = kChartBadArgument, true;
            s.Projection = value;
            repaint = true;
            break;
        case CHM_GETPROJECTION: answer = Give(lparam, s.Projection); break;
        case CHM_SETELEVATION:
            if (value < 1 || value > 2) return *result = kChartBadArgument, true;
            s.Elevation = value;
            repaint = true;
            break;
        case CHM_GETELEVATION: answer = Give(lparam, s.Elevation); break;
        case CHM_SETSERIESPATTERN: {
            if (wparam >= static_cast<WPARAM>(series) || value < 0 || value > 7) {
                answer = kChartBadArgument;
                break;
            }
            SeriesStyle& entry = s.SeriesStyles[wparam];
            const bool keep_pen = entry.Pattern != 0;
            entry.Pattern = static_cast<std::uint8_t>(value);
            BuildSeriesBrushes(entry, keep_pen);
            repaint = true;
            break;
        }
        case CHM_GETSERIESPATTERN:
            answer = wparam >= static_cast<WPARAM>(series)
                         ? kChartBadArgument
                         : Give<std::int32_t>(lparam, s.SeriesStyles[wparam].Pattern);
            break;
        case CHM_SETGRIDCOLOR:
            s.GridColor = colour;
            ReplaceObject(s.GridPen, gdi::CreatePen(s.GridPenStyle, 1, colour));
            repaint = true;
            break;
        case CHM_GETGRIDCOLOR: answer = Give(lparam, s.GridColor); break;
        case CHM_SETOUTLINECOLOR:
            s.OutlineColor = colour;
            ReplaceObject(s.OutlinePen, gdi::CreatePen(gdi::PS_SOLID, 1, colour));
            repaint = true;
            break;
        case CHM_GETOUTLINECOLOR: answer = Give(lparam, s.OutlineColor); break;
        case CHM_SETLEGENDPOS:
            if (value < 0 || value > 3) return *result = kChartBadArgument, true;
            s.LegendPosition = value;
            s.Degradation = 0;
            repaint = true;
            break;
        case CHM_GETLEGENDPOS: answer = Give(lparam, s.LegendPosition); break;
        case CHM_GETSTOREDCOUNT:
            answer = Give(lparam, static_cast<std::int32_t>(RecordArrayCount(s.Rows)));
            break;
        case CHM_GETFIRSTSTORED: answer = Give(lparam, s.FirstStored); break;
        case CHM_SETAXISTITLE: {
            char* title = AxisTitleOf(s, wparam);
            if (title == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            CopyChartText(title, reinterpret_cast<const char*>(lparam));
            repaint = true;
            break;
        }
        case CHM_GETAXISTITLE: {
            char* title = AxisTitleOf(s, wparam);
            char* out = Out<char>(lparam);
            if (title == nullptr || out == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            CopyChartText(out, title);
            break;
        }
        case CHM_SETTITLE:
            CopyChartText(s.ChartTitle.data(), reinterpret_cast<const char*>(lparam));
            repaint = true;
            break;
        case CHM_GETTITLE:
            if (Out<char>(lparam) == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            CopyChartText(Out<char>(lparam), s.ChartTitle.data());
            break;
        case CHM_SETFONT: {
            FontSlot slot;
            const auto* font = reinterpret_cast<const gdi::LOGFONT*>(lparam);
            if (!FontOf(s, wparam, &slot) || font == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            SetFont(hwnd, *font, slot);
            repaint = true;
            break;
        }
        case CHM_GETFONT: {
            FontSlot slot;
            answer = FontOf(s, wparam, &slot) ? Give(lparam, *slot.font) : kChartBadArgument;
            break;
        }
        case CHM_GETVALUERANGE:
            if (Out<ChartValueRange>(lparam) == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            CopyRangeOut(s, Out<ChartValueRange>(lparam));
            break;
        case CHM_SETVALUERANGE:
            if (Out<const ChartValueRange>(lparam) == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            CopyRangeIn(s, *Out<const ChartValueRange>(lparam));
            repaint = true;
            break;
        case CHM_GETEXPLODED:
            answer = wparam >= static_cast<WPARAM>(series) ? kChartBadArgument
                                                           : Give<std::int32_t>(lparam, s.Exploded[wparam] != 0);
            break;
        case CHM_SETEXPLODED: {
            if (wparam >= static_cast<WPARAM>(series) || s.PieStyle == 2) {
                answer = kChartBadArgument;
                break;
            }
            const std::int32_t pulled = lparam != 0 ? 3 : 0;
            if ((s.Exploded[wparam] != 0) != (pulled != 0)) {
                s.Exploded[wparam] = pulled;
                repaint = true;
            }
            break;
        }
        case CHM_GETBKCOLOR: answer = Give(lparam, s.BackColor); break;
        case CHM_SETBKCOLOR:
            s.BackColor = colour;
            ReplaceObject(s.BackBrush, gdi::CreateSolidBrush(colour));
            repaint = true;
            break;
        case CHM_GETTEXTCOLOR: answer = Give(lparam, s.TextColor); break;
        case CHM_SETTEXTCOLOR:
            s.TextColor = colour;
            repaint = true;
            break;
        case CHM_GETVERSION: answer = Give(lparam, s.Version); break;
        case CHM_SETSERIESPEN:
            if (wparam < static_cast<WPARAM>(series)) {
                const int width = LOWORD(static_cast<std::uintptr_t>(lparam));
                const int style = HIWORD(static_cast<std::uintptr_t>(lparam));
                for (int i = static_cast<int>(wparam); i < series; ++i)
                    ReplaceObject(s.SeriesStyles[i].LinePen,
                                  gdi::CreatePen(style, width, s.SeriesStyles[i].FrontColor));
            }
            repaint = true;
            break;
        case CHM_GETMARKER: answer = Give(lparam, s.Marker); break;
        case CHM_SETMARKER:
            s.Marker = value;
            repaint = true;
            break;
        case CHM_GETPIESTYLE: answer = Give(lparam, s.PieStyle); break;
        case CHM_SETPIESTYLE:
            s.PieStyle = value;
            repaint = IsPieType(s.ChartType());
            break;
        case CHM_GETVARYCOLORS: answer = Give(lparam, s.VaryColors); break;
        case CHM_SETVARYCOLORS:
            s.VaryColors = value;
            repaint = series == 1;
            break;
        case CHM_GETOWNERBKGND: answer = Give(lparam, s.OwnerBackground); break;
        case CHM_SETOWNERBKGND:
            s.OwnerBackground = value;
            repaint = true;
            break;
        case CHM_GETLABELALIGN: answer = Give(lparam, wparam == 3 ? s.DepthLabelAlign : s.LabelAlign); break;
        case CHM_SETLABELALIGN:
            (wparam == 3 ? s.DepthLabelAlign : s.LabelAlign) = value;
            repaint = true;
            break;
        case CHM_GETGRIDPENSTYLE: answer = Give(lparam, s.GridPenStyle); break;
        case CHM_SETGRIDPENSTYLE:
            s.GridPenStyle = value;
            ReplaceObject(s.GridPen, gdi::CreatePen(value, 1, s.GridColor));
            repaint = true;
            break;
        case CHM_GETORIGIN:
            answer = Give(lparam, static_cast<std::int32_t>(MAKELONG(static_cast<std::uint32_t>(s.OriginX),
                                                                     static_cast<std::uint32_t>(s.OriginY))));
            break;
        case CHM_GETCELLWIDTH: answer = Give(lparam, s.CellWidth); break;
        case CHM_GETCELLHEIGHT: answer = Give(lparam, s.CellHeight); break;
        case CHM_GETCELLDEPTH: answer = Give<std::int32_t>(lparam, s.CellDepth + s.DepthGap); break;
        case CHM_GETFRAMECOLOR: answer = Give(lparam, s.FrameColor); break;
        case CHM_SETFRAMECOLOR:
            s.FrameColor = colour;
            ReplaceObject(s.FramePen, gdi::CreatePen(gdi::PS_SOLID, 1, colour));
            repaint = true;
            break;
        case CHM_GETPANELBORDER: {
            PanelSlot panel;
            answer = PanelOf(s, wparam, &panel) ? Give(lparam, *panel.border) : kChartBadArgument;
            break;
        }
        case CHM_SETPANELBORDER: {
            PanelSlot panel;
            if (!PanelOf(s, wparam, &panel)) {
                answer = kChartBadArgument;
                break;
            }
            if (wparam == 1 && IsProjectedType(s.ChartType()) &&
                (((value & kThreeDFrame) != 0 && !FillPanels(s)) || (value & kDropShadow) != 0)) {
                answer = kChartNotInStyle;
                break;
            }
            *panel.border = value;
            repaint = true;
            break;
        }
        case CHM_GETPANELCOLOR: {
            PanelSlot panel;
            answer = PanelOf(s, wparam, &panel) ? Give(lparam, *panel.colour) : kChartBadArgument;
            break;
        }
        case CHM_SETPANELCOLOR:
        case CHM_SETSHADOWCOLOR: {
            PanelSlot panel;
            if (!PanelOf(s, wparam, &panel)) {
                answer = kChartBadArgument;
                break;
            }
            if (wparam == 1 && !FillPanels(s)) {
                answer = kChartNotInStyle;
                break;
            }
            const bool shadow = message == CHM_SETSHADOWCOLOR;
            *(shadow ? panel.shadow_colour : panel.colour) = colour;
            ReplaceObject(*(shadow ? panel.shadow_brush : panel.brush), gdi::CreateSolidBrush(colour));
            repaint = true;
            break;
        }
        case CHM_GETWALLCOLOR:
            if (Out<COLORREF>(lparam) == nullptr) {
                answer = kChartBadArgument;
                break;
            }
            *Out<COLORREF>(lparam) = s.WallColor;
            answer = FillPanels(s) ? kChartDone : kChartNotInStyle;
            break;
        case CHM_SETWALLCOLOR:
            // Stored in any case; without filled panels the walls do not show it.
            s.WallColor = colour;
            ReplaceObject(s.WallBrush, gdi::CreateSolidBrush(colour));
            answer = FillPanels(s) ? kChartDone : kChartNotInStyle;
            repaint = true;
            break;
        case CHM_GETLEGENDCOLOR: answer = Give(lparam, s.LegendColor); break;
        case CHM_SETLEGENDCOLOR:
            s.LegendColor = colour;
            ReplaceObject(s.LegendBrush, gdi::CreateSolidBrush(colour));
            repaint = true;
            break;
        case CHM_GETTITLECOLOR: answer = Give(lparam, s.TitleColor); break;
        case CHM_SETTITLECOLOR:
            s.TitleColor = colour;
            ReplaceObject(s.TitleBrush, gdi::CreateSolidBrush(colour));
            repaint = true;
            break;
        case CHM_GETDECIMALS: answer = Give(lparam, s.Decimals); break;
        case CHM_SETDECIMALS:
            s.Decimals = std::max(value, 0);
            repaint = true;
            break;
        case CHM_GETDIGITS: answer = Give(lparam, s.Digits); break;
        case CHM_SETDIGITS:
            s.Digits = std::max(value, 1);
            repaint = true;
            break;
        case CHM_GETPIELABELS: answer = Give(lparam, s.PieLabels); break;
        case CHM_SETPIELABELS:
            s.PieLabels = static_cast<std::int32_t>(wparam);
            if (lparam != 0) s.PieLabelDistance = *reinterpret_cast<const double*>(lparam);
            repaint = true;
            break;
        case CHM_GETSHADOWCOLOR: {
            PanelSlot panel;
            answer = PanelOf(s, wparam, &panel) ? Give(lparam, *panel.shadow_colour) : kChartBadArgument;
            break;
        }
        case CHM_SETNODATA:
            s.NoDataValue = value;
            s.HasNoData = 1;
            repaint = true;
            break;
        case CHM_CLEARNODATA:
            s.NoDataValue = -1;
            s.HasNoData = 0;
            repaint = true;
            break;
        case CHM_GETNODATA:
            answer = s.HasNoData == 0 ? kChartBadArgument : Give(lparam, s.NoDataValue);
            break;
        default:
            break;
    }
    if (repaint && s.Redraw == 1) RepaintChart(hwnd);
    *result = answer;
    return true;
}

}  // namespace controls
