#include "controls/chart_state.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace controls {

using namespace platform::gdi;

std::uint32_t RowRecordSize(std::int32_t value_type, std::int32_t series_count) {
    const std::uint32_t width = value_type == kValueDouble ? 8 : 4;
    return width + width * static_cast<std::uint32_t>(series_count) + kChartTextSize;
}

namespace {

LOGFONT Arial(int height, int weight) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.SetFaceName("Arial");
    return font;
}

Pen StockPen(int which) { return Pen::From(GetStockObject(which)); }
Brush StockBrush(int which) { return Brush::From(GetStockObject(which)); }

}  // namespace

std::shared_ptr<ChartState> NewChartState(const ChartDefinition& definition) {
    std::shared_ptr<ChartState> state;
    try {
        state = std::make_shared<ChartState>();
        const auto n = static_cast<std::size_t>(std::max(definition.SeriesCount, 0));
        state->SeriesStyles.resize(std::max<std::size_t>(n, kMinSeriesStyles));
        state->Exploded.assign(n, 0);
        state->SliceAngles.assign(n, 0.0);
        // Room for the names whatever the label kind: a later CHM_SETAXIS may bring them.
        state->SeriesNames.assign(n, ChartText{});
        state->SeriesNamePointers.assign(n, nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ChartState& s = *state;
    s.Definition = definition;
    s.Definition.SeriesAxis.Texts = nullptr;
    s.LastRow = definition.CategoryAxis.Count - 1;
    s.OutlinePen = s.GridPen = s.FramePen = StockPen(BLACK_PEN);
    s.PlotPanelColor = 0xFFFFFF;
    s.WallColor = kLightGrey;
    s.PlotPanelBrush = StockBrush(WHITE_BRUSH);
    s.WallBrush = StockBrush(LTGRAY_BRUSH);
    s.BackColor = 0xFFFFFF;
    s.BackBrush = StockBrush(WHITE_BRUSH);
    s.LegendColor = s.TitleColor = 0xFFFFFF;
    s.LegendBrush = s.TitleBrush = StockBrush(WHITE_BRUSH);
    s.PlotShadowBrush = s.LegendShadowBrush = s.TitleShadowBrush = StockBrush(LTGRAY_BRUSH);
    s.TitleFont = Arial(16, FW_BOLD);
    s.AxisTitleFont = Arial(12, FW_NORMAL);
    s.LabelFont = Arial(12, FW_NORMAL);
    for (std::size_t i = 0; i < s.SeriesNames.size(); ++i) s.SeriesNamePointers[i] = s.SeriesNames[i].data();
    return state;
}

void CopySeriesNames(ChartState& state, const char* const* names) {
    for (std::size_t i = 0; i < state.SeriesNames.size(); ++i)
        CopyChartText(state.SeriesNames[i].data(), names != nullptr ? names[i] : nullptr);
    state.Definition.SeriesAxis.Texts = state.SeriesNames.empty() ? nullptr : state.SeriesNamePointers.data();
}

void ReplaceObject(Pen& slot, Pen made) {
    if (slot && !IsStockObject(slot)) DeleteObject(slot);
    slot = made;
}

void ReplaceObject(Brush& slot, Brush made) {
    if (slot && !IsStockObject(slot)) DeleteObject(slot);
    slot = made;
}

void DeleteChartObjects(ChartState& s) {
    for (SeriesStyle& style : s.SeriesStyles) {
        ReplaceObject(style.FrontBrush, Brush());
        ReplaceObject(style.SideBrush, Brush());
        ReplaceObject(style.TopBrush, Brush());
        ReplaceObject(style.LinePen, Pen());
    }
    for (Pen* pen : {&s.OutlinePen, &s.GridPen, &s.FramePen}) ReplaceObject(*pen, Pen());
    for (Brush* brush : {&s.PlotPanelBrush, &s.WallBrush, &s.BackBrush, &s.LegendBrush, &s.TitleBrush,
                         &s.PlotShadowBrush, &s.LegendShadowBrush, &s.TitleShadowBrush})
        ReplaceObject(*brush, Brush());
}

void CopyChartText(char* to, const char* from) {
    std::size_t length = 0;
    if (from != nullptr) {
        while (length < kChartTextSize - 1 && from[length] != '\0') ++length;
        std::memcpy(to, from, length);
    }
    to[length] = '\0';
}

bool IsProjectedType(int type) { return type >= 1 && type <= 11; }
bool IsFlatType(int type) { return type >= 20 && type <= 43; }
bool IsKnownChartType(int type) { return IsProjectedType(type) || IsFlatType(type); }
bool IsPieType(int type) { return type == 10 || type == 38; }
bool PlacesRowsByX(int type) { return type == 9 || type == 32; }

bool DataSuffice(const ChartState& s) {
    const int type = s.ChartType();
    const int series = s.SeriesCount();
    if (s.RowCount < 1) return false;
    const bool needs_two_rows = (type >= 1 && type <= 4) || type == 8 || type == 9 || type == 20 || type == 21 ||
                                (type >= 28 && type <= 35) || type == 40 || type == 41 || type == 43;
    if (needs_two_rows && s.RowCount < 2) return false;
    if (type == 39 && series < 3) return false;
    if ((type == 40 || type == 41) && series < 4) return false;
    if ((type == 10 || (type >= 33 && type <= 38)) && series < 2) return false;
    return true;
}

}  // namespace controls
