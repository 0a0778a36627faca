#pragma once
// The state of one chart window: the copied definition, the row store, every setting with its
// default, and the tables sized once from the series count. It is reached through window slot
// 0 and used only inside a message; a message sent from inside a callback sees it as it stands.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/chart_control.h"
#include "controls/record_array.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"

namespace controls {

using platform::gdi::Brush;
using platform::gdi::Pen;
using platform::ui::COLORREF;

constexpr std::int32_t kChartRowLimit = 5000;
constexpr std::int32_t kStripCapacityCap = 0x33333333;
constexpr int kMinSeriesStyles = 12;
constexpr int kChartVersion = 2;
constexpr COLORREF kLightGrey = 0xC0C0C0;

using ChartText = std::array<char, kChartTextSize>;

struct SeriesStyle {
    COLORREF FrontColor = 0;
    COLORREF SideColor = 0;
    COLORREF TopColor = 0;
    Brush FrontBrush;
    Brush SideBrush;
    Brush TopBrush;
    Pen LinePen;
    std::uint8_t Pattern = 0;
};

struct ChartState {
    ChartDefinition Definition;
    StoreHandle Rows = 0;
    std::int32_t DrawOrder[3] = {};
    std::int32_t RowCount = 0;
    std::int32_t ViewRowCount = 0;
    COLORREF OutlineColor = 0;
    Pen OutlinePen;
    COLORREF GridColor = 0;
    Pen GridPen;
    COLORREF FrameColor = 0;
    Pen FramePen;
    COLORREF PlotPanelColor = 0;
    COLORREF WallColor = 0;
    Brush PlotPanelBrush;
    Brush WallBrush;
    COLORREF BackColor = 0;
    Brush BackBrush;
    COLORREF TextColor = 0;
    std::int32_t Version = kChartVersion;
    std::int32_t Marker = 0;
    std::int32_t ViewTilt = 0;
    std::int32_t ViewPosition = 0;
    std::int32_t AnimationPosition = -1;
    std::int32_t FirstRow = 0;
    std::int32_t LastRow = 0;
    std::int32_t CanScroll = 0;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t BarGap = 0;
    std::int32_t BarWidth = 0;
    std::int32_t DepthGap = 0;
    std::int32_t CellWidth = 0;
    std::int32_t CellDepth = 0;
    std::int32_t CellHeight = 0;
    double ValueScale = 0;
    double XScale = 0;
    std::int32_t Degradation = 0;
    std::int32_t Elevation = 2;
    std::int32_t EyeX = 0;
    std::int32_t EyeY = 0;
    std::int32_t EyeZ = 0;
    std::int32_t GridMode = 1;
    std::int32_t Projection = 1;
    std::int32_t LegendPosition = 3;
    std::int32_t Redraw = 1;
    std::int32_t AnimationRunning = 0;
    std::int32_t StripCapacity = 0;
    std::int32_t FirstStored = 0;
    std::int32_t PieRadius = 0;
    std::int32_t PieStyle = 0;
    std::int32_t PieLabels = 0;
    double PieLabelDistance = 0.5;
    platform::gdi::LOGFONT TitleFont;
    std::int32_t TitleCharWidth = 0;
    std::int32_t TitleLineHeight = 0;
    platform::gdi::LOGFONT AxisTitleFont;
    std::int32_t AxisTitleCharWidth = 0;
    std::int32_t AxisTitleLineHeight = 0;
    platform::gdi::LOGFONT LabelFont;
    std::int32_t LabelCharWidth = 0;
    std::int32_t LabelLineHeight = 0;
    ChartValueRange Range;
    double DragStartAngle = 0;
    std::int32_t DragBorder = 0;
    std::int32_t LabelAlign = 0;
    std::int32_t OwnerBackground = 0;
    std::int32_t VaryColors = 0;
    std::int32_t GridPenStyle = 0;
    ChartAxis DepthAxis;
    std::int32_t PlotBorder = 1;
    std::int32_t LegendBorder = 1;
    std::int32_t TitleBorder = 0;
    COLORREF LegendColor = 0;
    Brush LegendBrush;
    COLORREF TitleColor = 0;
    Brush TitleBrush;
    std::int32_t DepthLabelAlign = 0;
    std::int32_t Decimals = 2;
    std::int32_t Digits = 5;
    Brush PlotShadowBrush;
    Brush LegendShadowBrush;
    Brush TitleShadowBrush;
    COLORREF PlotShadowColor = kLightGrey;
    COLORREF LegendShadowColor = kLightGrey;
    COLORREF TitleShadowColor = kLightGrey;
    std::int32_t NoDataValue = 0;
    std::int32_t HasNoData = 0;
    std::int32_t NoDataY = 0;
    std::int32_t SelectedRow = -1;

    // Tables sized once from SeriesCount (n): max(n, 12) series styles, n exploded offsets, n
    // slice angles, the four titles, and n series names that SeriesAxis.Texts points at.
    std::vector<SeriesStyle> SeriesStyles;
    std::vector<std::int32_t> Exploded;
    std::vector<double> SliceAngles;
    ChartText CategoryTitle{};
    ChartText ValueTitle{};
    ChartText ChartTitle{};
    ChartText DepthTitle{};
    std::vector<ChartText> SeriesNames;
    std::vector<const char*> SeriesNamePointers;
    // Set while the chart is being freed, so that a callback's message cannot free it twice.
    bool Freeing = false;
    // Set while a picture of the chart is made: a repaint that a host's callback asks for
    // meanwhile is left to the picture in progress instead of starting another inside it.
    bool Painting = false;

    int SeriesCount() const { return Definition.SeriesCount; }
    int ChartType() const { return Definition.ChartType; }
    bool Strip() const { return (Definition.Styles & CHF_STRIP) != 0; }
    bool IsDouble() const { return Definition.ValueType == kValueDouble; }
    int ValueSize() const { return IsDouble() ? 8 : 4; }
    int StyleCount() const { return static_cast<int>(SeriesStyles.size()); }
};

// The stored row: X, SeriesCount values, the 50-byte label, packed.
std::uint32_t RowRecordSize(std::int32_t value_type, std::int32_t series_count);

// The state of a new chart with every default; the tables sized from the definition. Null when
// memory runs out. The pens and brushes are the stock ones.
std::shared_ptr<ChartState> NewChartState(const ChartDefinition& definition);
// Copies the host's series names into the state and points SeriesAxis.Texts at the copies.
void CopySeriesNames(ChartState& state, const char* const* names);
// Deletes every pen and brush the chart made (stock objects are kept).
void DeleteChartObjects(ChartState& state);
// Replaces a pen or brush: deletes the old one unless it is a stock object.
void ReplaceObject(Pen& slot, Pen made);
void ReplaceObject(Brush& slot, Brush made);

// Copies a text with at most 49 characters and a NUL; a null text is empty.
void CopyChartText(char* to, const char* from);

bool IsProjectedType(int type);
bool IsFlatType(int type);
bool IsKnownChartType(int type);
bool IsPieType(int type);
bool PlacesRowsByX(int type);
// Whether the data suffice to draw the chart's type.
bool DataSuffice(const ChartState& state);

}  // namespace controls
