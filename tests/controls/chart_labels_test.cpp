// Label texts of the four axes, the chart's number format, the label thinning rules and the safe
// delete of drawing objects.

#include <gtest/gtest.h>

#include <cstring>

#include "controls/chart_labels.h"
#include "platform/gdi/objects.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

TEST(ChartFormatNumber, SignificantDigitsThenDecimals) {
    struct Case {
        double value;
        int digits, decimals;
        const char* text;
    };
    const Case cases[] = {
        {12, 5, 0, "12."},         {0.5, 5, 2, "0.50"},          {123.456, 5, 2, "123.46"},
        {7, 5, 2, "7.00"},         {0.05, 5, 2, "5.e-002"},      {1000000, 5, 2, "1.e+006"},
        {123456.7, 5, 2, "1.2346e+005"}, {-2.5, 5, 1, "-2.5"},  {0, 5, 2, "0.00"},
        {99999.7, 5, 2, "1.e+005"},  {0.1, 5, 3, "0.100"},       {1.5e-10, 3, 2, "1.5e-010"},
    };
    ChartState s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.Digits = c.digits;
        s.Decimals = c.decimals;
        char buffer[kChartTextSize];
        EXPECT_STREQ(ChartFormatNumber(c.value, s, buffer), c.text);
    }
}

// A host that answers label requests: it checks that the buffer came empty, remembers the key's
// value, and writes a text (too long when asked to).
struct HostAnswer {
    bool buffer_was_empty = false;
    std::int32_t int_key = 0;
    double double_key = 0;
    bool overlong = false;
    bool keys_are_doubles = false;
} host;
int LabelHost(HWND, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    if (code != CHC_XLABEL && code != CHC_VALUELABEL && code != CHC_SERIESLABEL && code != CHC_DEPTHLABEL) return 0;
    char* buffer = reinterpret_cast<char*>(data);
    host.buffer_was_empty = buffer[0] == '\0' && std::memchr(buffer, 'x', static_cast<std::size_t>(size)) == nullptr;
    if (code == CHC_VALUELABEL || code == CHC_DEPTHLABEL) {
        if (host.keys_are_doubles)
            std::memcpy(&host.double_key, reinterpret_cast<const void*>(key), sizeof host.double_key);
        else
            std::memcpy(&host.int_key, reinterpret_cast<const void*>(key), sizeof host.int_key);
    }
    if (host.overlong) {
        std::memset(buffer, 'x', static_cast<std::size_t>(size));  // no NUL at all
        return 0;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "host %d/%ld", code, static_cast<long>(code == CHC_XLABEL ? key : 0));
    return 0;
}

std::string LabelOf(HWND hwnd, const ChartState& s, int axis, int index) {
    char buffer[kChartTextSize];
    std::memset(buffer, 'x', sizeof buffer);
    const int length = ChartLabelText(hwnd, s, axis, index, buffer);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

TEST_F(ChartPaintTest, LabelTextsByKindAndType) {
    ChartDefinition d = PaintDefinition(25);
    d.ValueAxis.Origin = ChartNumber::FromInt(100);
    MakeChart(d, 400, 300);
    ChartState& s = State();
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 3), "r3");
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 99), "") << "a row that cannot be read";
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 2), "120");
    EXPECT_EQ(LabelOf(chart_, s, kSeriesAxis, 1), "South");
    EXPECT_EQ(LabelOf(chart_, s, kSeriesAxis, 3), "") << "beyond the series count";
    // Types 1 to 9 leave the origin out; 11 and 42 count in per cent of the ticks; 43 in powers of ten.
    s.Definition.ChartType = 5;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 2), "20");
    s.Definition.ChartType = 11;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 2), "40");
    s.Definition.ChartType = 42;
    s.Definition.ValueAxis.Count = 3;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 1), "33");
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 3), "100");
    s.Definition.ValueAxis.Count = 0;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 1), "");
    s.Definition.ChartType = 43;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 0), "1");
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 3), "1000");
    // Numbers of the category axis; depth axis by its own origin and step.
    s.Definition.ChartType = 25;
    s.Definition.CategoryAxis.LabelKind = 2;
    s.Definition.CategoryAxis.Origin = ChartNumber::FromInt(1990);
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 4), "1994");
    s.DepthAxis.LabelKind = 2;
    s.DepthAxis.Origin = ChartNumber::FromInt(-3);
    s.DepthAxis.Step = ChartNumber::FromInt(3);
    EXPECT_EQ(LabelOf(chart_, s, kDepthAxis, 2), "3");
    s.DepthAxis.LabelKind = 0;
    EXPECT_EQ(LabelOf(chart_, s, kDepthAxis, 2), "");
}

TEST_F(ChartPaintTest, LabelsFromTheHost) {
    ChartDefinition d = PaintDefinition(25);
    d.Callback = LabelHost;
    d.ValueAxis.LabelKind = 4;
    d.ValueAxis.Origin = ChartNumber::FromInt(7);
    d.ValueAxis.Step = ChartNumber::FromInt(5);
    d.CategoryAxis.LabelKind = 4;
    d.SeriesAxis.LabelKind = 4;
    MakeChart(d, 400, 300);
    ChartState& s = State();
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 3), "host 8/0");
    EXPECT_TRUE(host.buffer_was_empty);
    EXPECT_EQ(host.int_key, 22) << "a pointer to the int tick value";
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 6), "host 5/6");
    EXPECT_EQ(LabelOf(chart_, s, kSeriesAxis, 1), "host 9/0");
    s.DepthAxis.LabelKind = 4;
    s.DepthAxis.Origin = ChartNumber::FromInt(1);
    s.DepthAxis.Step = ChartNumber::FromInt(2);
    EXPECT_EQ(LabelOf(chart_, s, kDepthAxis, 4), "host 11/0");
    EXPECT_EQ(host.int_key, 9);
    // A host that fills the whole buffer gets its text cut at the buffer's last byte.
    host.overlong = true;
    EXPECT_EQ(LabelOf(chart_, s, kValueAxis, 1), std::string(kChartTextSize - 1, 'x'));
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 1), std::string(kChartTextSize - 1, 'x'));
    host.overlong = false;
    // With callback category labels every category label is asked for, except the row texts of
    // types 9 and 32.
    s.Definition.Styles |= CHF_CALLBACKXLABELS;
    s.Definition.CategoryAxis.LabelKind = 3;
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 2), "host 5/2");
    s.Definition.ChartType = 32;
    EXPECT_EQ(LabelOf(chart_, s, kCategoryAxis, 2), "");
    DestroyWindow(chart_);

    ChartDefinition dd = PaintDefinition(25);
    dd.Callback = LabelHost;
    dd.ValueType = kValueDouble;
    dd.ValueAxis.LabelKind = 4;
    dd.ValueAxis.Origin = ChartNumber::FromDouble(0.5);
    dd.ValueAxis.Step = ChartNumber::FromDouble(0.25);
    host.keys_are_doubles = true;
    MakeChart(dd, 400, 300);
    EXPECT_EQ(LabelOf(chart_, State(), kValueAxis, 2), "host 8/0");
    host.keys_are_doubles = false;
    EXPECT_DOUBLE_EQ(host.double_key, 1.0) << "a pointer to the double tick value";
    State().Definition.ValueAxis.LabelKind = 2;
    EXPECT_EQ(LabelOf(chart_, State(), kValueAxis, 2), "1.00");
}

TEST(ChartLabelThinning, UpwardAxes) {
    // Ten ticks 8 pixels apart with 13-pixel lines: every 2nd (16 < 14.3? no: 16), fits at once.
    const LabelThinning a = ThinUpwards(10, 8, 13);
    EXPECT_EQ(a.step, 2);
    EXPECT_FALSE(a.two_labels);
    // 3 pixels apart: 6, 12, 24 -> every 8th; the slots come down 10 -> 6 -> 4 -> 3.
    const LabelThinning b = ThinUpwards(10, 3, 13);
    EXPECT_EQ(b.step, 8);
    EXPECT_FALSE(b.two_labels);
    // 1 pixel: the slot count comes down to 2: only the bottom and the top.
    const LabelThinning c = ThinUpwards(10, 1, 13);
    EXPECT_TRUE(c.two_labels);
    EXPECT_TRUE(c.Shows(0, 10));
    EXPECT_TRUE(c.Shows(10, 10));
    EXPECT_FALSE(c.Shows(8, 10));
    // Exactly two intervals: bottom and top, however much room.
    EXPECT_TRUE(ThinUpwards(2, 100, 13).two_labels);
    // One interval labels both ticks; with no room it labels none and ends the axis.
    const LabelThinning one = ThinUpwards(1, 40, 13);
    EXPECT_TRUE(one.Shows(0, 1) && one.Shows(1, 1));
    EXPECT_TRUE(ThinUpwards(1, 0, 13).none);
    EXPECT_TRUE(ThinUpwards(5, 0, 13).two_labels);
}

TEST(ChartLabelThinning, CategoryAxesAcrossAndAlongTheBottom) {
    // Labels of 3 characters (6 pixels each) need 24 pixels: 10 pixels apart gives every 4th.
    const std::vector<int> threes(12, 3);
    EXPECT_EQ(ThinAcross(threes, 10, 6, 13, false).step, 4);
    EXPECT_EQ(ThinAcross(threes, 30, 6, 13, false).step, 1);
    EXPECT_TRUE(ThinAcross(threes, 1, 6, 13, false).two_labels);
    // Turned labels need one line height: 13 / 5 -> every 4th.
    EXPECT_EQ(ThinAcross(threes, 5, 6, 13, true).step, 4);
    // Along the bottom: the sum of the labels shown must be shorter than the axis.
    const std::vector<int> ticks{1, 2, 2, 2, 2, 2};  // 0, 10, ... 50
    EXPECT_EQ(ThinAlongBottom(ticks, 6, 200).step, 1);   // 16 x 6 = 96
    EXPECT_EQ(ThinAlongBottom(ticks, 6, 60).step, 2);    // 8 x 6 = 48 (ticks 0, 2, 4)
    EXPECT_TRUE(ThinAlongBottom(ticks, 6, 20).two_labels);
}

TEST(ChartDeleteObject, NullStockAndMadeObjects) {
    EXPECT_EQ(ChartDeleteObject(gdi::GdiObject()), 0);
    for (int stock : {gdi::WHITE_BRUSH, gdi::NULL_BRUSH, gdi::BLACK_PEN, gdi::NULL_PEN, gdi::SYSTEM_FONT, gdi::DEFAULT_PALETTE}) {
        const gdi::GdiObject object = gdi::GetStockObject(stock);
        EXPECT_EQ(ChartDeleteObject(object), 1);
        EXPECT_NE(object.Kind(), gdi::ObjectKind::kNone) << "stock objects stay";
    }
    const gdi::Pen pen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    EXPECT_EQ(ChartDeleteObject(pen), 1);
    EXPECT_EQ(pen.Kind(), gdi::ObjectKind::kNone);
}

}  // namespace
}  // namespace controls::testing
