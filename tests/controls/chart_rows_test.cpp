// The row messages: the store's limits, X order, labels, the category origin, the scroll
// range after each change, and the strip-mode bookkeeping.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

class ChartRowsTest : public ChartTest {
public:
    struct ReadRow {
        int answer;
        std::int32_t x;
        std::vector<std::int32_t> values;
        std::string label;
    };
    ReadRow Read(std::int32_t index, WPARAM mode = 0) {
        ReadRow out{0, -1, std::vector<std::int32_t>(static_cast<std::size_t>(series_), -1), ""};
        char label[kChartTextSize];
        std::memset(label, 'z', sizeof label);
        label[kChartTextSize - 1] = '\0';
        ChartRow row;
        row.X = &out.x;
        row.Values = out.values.data();
        row.Label = label;
        row.Index = index;
        out.answer = static_cast<int>(SendPtr(CHM_GETROW, mode, &row));
        out.label = label;
        return out;
    }
    int RowMessage(UINT message, WPARAM mode, std::int32_t index, std::int32_t x, const char* label = "") {
        std::vector<std::int32_t> values(static_cast<std::size_t>(series_), x * 10);
        char text[80] = {};
        std::strncpy(text, label, sizeof text - 1);
        ChartRow row;
        row.X = &x;
        row.Values = values.data();
        row.Label = text;
        row.Index = index;
        return static_cast<int>(SendPtr(message, mode, &row));
    }
    ScrollBarState Bar() { return ScrollBar(chart_, SB_HORZ); }
};

TEST_F(ChartRowsTest, TheStoreHoldsAtMost5000Rows) {
    NewWindow();
    series_ = 1;
    ASSERT_EQ(Create(IntDefinition(20, 1)), 0);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(AddIntRow(i), 0) << i;
    const int paints = Paints();
    EXPECT_EQ(AddIntRow(5000), kChartNotDone);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 5000);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 5000);
    EXPECT_EQ(Paints(), paints + 1) << "row messages repaint whatever the result";
    EXPECT_EQ(Bar().max, 5000 - 10);
}

TEST_F(ChartRowsTest, InsertionInXOrderGoesAfterEqualXValues) {
    NewWindow();
    series_ = 2;
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    for (std::int32_t x : {1, 3, 3}) ASSERT_EQ(RowMessage(CHM_ADDROW, 0, 0, x, "old"), 0);
    ASSERT_EQ(RowMessage(CHM_INSERTROW, 1, 0, 3, "new"), 0);
    EXPECT_EQ(Read(3).label, "new");
    EXPECT_EQ(Read(2).label, "old");
    ASSERT_EQ(RowMessage(CHM_INSERTROW, 1, 0, 2, "two"), 0);
    EXPECT_EQ(Read(1).label, "two");
    ASSERT_EQ(RowMessage(CHM_INSERTROW, 1, 0, 9, "end"), 0);
    EXPECT_EQ(Read(5).label, "end");
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 6);

    EXPECT_EQ(RowMessage(CHM_INSERTROW, 0, 7, 0), 1) << "an index above RowCount";
    EXPECT_EQ(RowMessage(CHM_INSERTROW, 0, 6, 0, "at end"), 0) << "RowCount itself appends";
    EXPECT_EQ(Read(6).label, "at end");
    EXPECT_EQ(RowMessage(CHM_INSERTROW, 2, 0, 0), 1) << "an unknown mode";
}

TEST_F(ChartRowsTest, RowsCopyValuesAndLabelsOfAtMost49Characters) {
    NewWindow();
    series_ = 3;
    ASSERT_EQ(Create(IntDefinition(5, 3)), 0);
    const std::string long_label(70, 'L');
    ASSERT_EQ(RowMessage(CHM_ADDROW, 0, 0, 4, long_label.c_str()), 0);
    ReadRow r = Read(0);
    ASSERT_EQ(r.answer, 0);
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.values, (std::vector<std::int32_t>{40, 40, 40}));
    EXPECT_EQ(r.label, std::string(49, 'L'));
    EXPECT_EQ(Read(1).answer, 1) << "at RowCount";
    EXPECT_EQ(Read(-1).answer, 1);
    EXPECT_EQ(Read(0, 1).answer, 3) << "by X value is not served";

    const int paints = Paints();
    ASSERT_EQ(RowMessage(CHM_SETROW, 0, 0, 8, "set"), 0);
    EXPECT_EQ(Paints(), paints + 1) << "row 0 is in view";
    EXPECT_EQ(Read(0).label, "set");
    EXPECT_EQ(RowMessage(CHM_SETROW, 1, 0, 8), 3);
    EXPECT_EQ(RowMessage(CHM_SETROW, 0, 1, 8), 1);

    // Labels travel only with label kind 3 and without CHF_CALLBACKXLABELS.
    ChartDefinition d = IntDefinition(5, 3);
    d.Styles = CHF_CALLBACKXLABELS;
    ASSERT_EQ(Create(d), 0);
    ASSERT_EQ(RowMessage(CHM_ADDROW, 0, 0, 4, "dropped"), 0);
    EXPECT_EQ(Read(0).label, std::string(49, 'z')) << "the host's label buffer is left alone";
}

TEST_F(ChartRowsTest, DeletingRowZeroMovesTheCategoryOrigin) {
    NewWindow();
    series_ = 1;
    ChartDefinition d = IntDefinition(20, 1);
    d.CategoryAxis.Origin = ChartNumber::FromInt(100);
    d.CategoryAxis.Step = ChartNumber::FromInt(5);
    ASSERT_EQ(Create(d), 0);
    for (int i = 0; i < 4; ++i) AddIntRow(100 + 5 * i);
    ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 0, 0), 0);
    ChartAxis axis;
    SendPtr(CHM_GETAXIS, 0, &axis);
    EXPECT_EQ(axis.Origin.AsInt(), 105);
    ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 1, 0), 0);
    SendPtr(CHM_GETAXIS, 0, &axis);
    EXPECT_EQ(axis.Origin.AsInt(), 105) << "only row 0 moves it";
    EXPECT_EQ(RowMessage(CHM_DELETEROW, 1, 0, 999), 3) << "no row with that X";
    ASSERT_EQ(RowMessage(CHM_DELETEROW, 1, 0, 115), 0) << "by X value";
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 1);
    EXPECT_EQ(RowMessage(CHM_DELETEROW, 0, 1, 0), 1);
    EXPECT_EQ(Send(CHM_DELETEALLROWS), 0);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 0);
    EXPECT_EQ(ChartOf(chart_)->LastRow, 9);
}

TEST_F(ChartRowsTest, DoubleRowsKeepEightByteValues) {
    NewWindow();
    ChartDefinition d = IntDefinition(32, 2);
    d.ValueType = kValueDouble;
    d.CategoryAxis.Origin = ChartNumber::FromDouble(0.5);
    d.CategoryAxis.Step = ChartNumber::FromDouble(0.25);
    d.CategoryAxis.Count = 4;
    ASSERT_EQ(Create(d), 0);
    const auto add = [&](UINT message, WPARAM mode, double x, double value, const char* label) {
        double values[2] = {value, -value};
        char text[kChartTextSize] = {};
        std::strncpy(text, label, sizeof text - 1);
        ChartRow row;
        row.X = &x;
        row.Values = values;
        row.Label = text;
        return SendPtr(message, mode, &row);
    };
    ASSERT_EQ(add(CHM_ADDROW, 0, 0.5, 1e10, "a"), 0);
    ASSERT_EQ(add(CHM_ADDROW, 0, 2.75, 2.5, "c"), 0);
    ASSERT_EQ(add(CHM_INSERTROW, 1, 1.0, 3.5, "b"), 0);
    EXPECT_EQ(ScrollBar(chart_, SB_HORZ).max, 5) << "trunc((2.75 - 0.5) / 0.25) = 9 steps - 4, after an insertion";

    double x = 0;
    double values[2] = {};
    char label[kChartTextSize] = {};
    ChartRow row;
    row.X = &x;
    row.Values = values;
    row.Label = label;
    row.Index = 1;
    ASSERT_EQ(SendPtr(CHM_GETROW, 0, &row), 0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(values[1], -3.5);
    EXPECT_STREQ(label, "b");

    ASSERT_EQ(add(CHM_DELETEROW, 1, 0.5, 0, ""), 0) << "the first row by its X";
    ChartAxis axis;
    SendPtr(CHM_GETAXIS, 0, &axis);
    EXPECT_EQ(axis.Origin.AsDouble(), 0.75);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 2);
}

TEST_F(ChartRowsTest, TheScrollRangeFollowsTheRows) {
    NewWindow();
    series_ = 2;
    // Ten rows in view: the range opens past the tenth row.
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    for (int i = 0; i < 12; ++i) AddIntRow(i);
    EXPECT_EQ(Bar().max, 2);
    SetScrollPos(chart_, SB_HORZ, 2, false);
    ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 11, 0), 0);
    EXPECT_EQ(Bar().max, 1);
    EXPECT_EQ(Bar().position, 1);
    EXPECT_EQ(ChartOf(chart_)->LastRow, 10);
    EXPECT_EQ(ChartOf(chart_)->FirstRow, 1);

    // The pie shows one row at a time.
    ASSERT_EQ(Create(IntDefinition(10, 2)), 0);
    for (int i = 0; i < 4; ++i) AddIntRow(i);
    EXPECT_EQ(Bar().max, 3);
    SetScrollPos(chart_, SB_HORZ, 3, false);
    ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 3, 0), 0);
    EXPECT_EQ(Bar().position, 2);
    EXPECT_EQ(ChartOf(chart_)->FirstRow, 2);
    EXPECT_EQ(ChartOf(chart_)->LastRow, 2);

    // Rows placed by X: steps from the origin to the last X, less the rows in view.
    ChartDefinition d = IntDefinition(9, 2);
    d.CategoryAxis.Step = ChartNumber::FromInt(2);
    ASSERT_EQ(Create(d), 0);
    AddIntRow(0);
    AddIntRow(30);
    EXPECT_EQ(Bar().max, 6) << "15 steps - 10 + 1";
    ASSERT_EQ(RowMessage(CHM_INSERTROW, 1, 0, 32), 0);
    EXPECT_EQ(Bar().max, 6) << "16 steps - 10 after an insertion";
    ASSERT_EQ(RowMessage(CHM_SETROW, 0, 2, 40), 0);
    EXPECT_EQ(Bar().max, 11);

    // A step of 0 leaves the range as it was.
    d.CategoryAxis.Step = ChartNumber::FromInt(0);
    ASSERT_EQ(Create(d), 0);
    AddIntRow(0);
    AddIntRow(30);
    EXPECT_EQ(Bar().max, 0);

    // One row is too few for an area chart: no range, background only.
    ASSERT_EQ(Create(IntDefinition(1, 2)), 0);
    AddIntRow(1);
    EXPECT_EQ(ChartOf(chart_)->Degradation, 3);
    AddIntRow(2);
    EXPECT_EQ(ChartOf(chart_)->Degradation, 0);
}

TEST_F(ChartRowsTest, StripModeCountsRowsOutsideTheStoredWindow) {
    NewWindow();
    series_ = 1;
    ChartDefinition d = IntDefinition(20, 1);
    // A host that supplies no rows: the refill after each change stores nothing of its own.
    d.Callback = [](HWND h, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
        return code == CHC_GETROW ? 1 : RecordingCallback(h, code, key, data, size);
    };
    d.Styles = CHF_STRIP;
    d.StripStoreBytes = static_cast<std::int32_t>(RowRecordSize(kValueInt, 1) * 20);
    d.StripRowCount = 0;
    ASSERT_EQ(Create(d), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(AddIntRow(i), 0);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 2);

    // Rows 0-1 stored from row 5 on: the host's rows before them are only counted.
    ChartOf(chart_)->FirstStored = 5;
    ChartOf(chart_)->RowCount = 7;
    ASSERT_EQ(AddIntRow(7), 0);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 3) << "row 7 joins the stored window 5-6";
    EXPECT_EQ(RowMessage(CHM_INSERTROW, 0, 1, 0), 0);
    EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED), 6);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 3);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 9);
    EXPECT_EQ(RowMessage(CHM_INSERTROW, 1, 0, 0), 1) << "X order is refused in strip mode";
    EXPECT_EQ(RowMessage(CHM_DELETEROW, 1, 0, 0), 1);
    EXPECT_EQ(Read(6).answer, 0);
    EXPECT_EQ(Read(2).answer, 3) << "not stored";
    EXPECT_EQ(Read(2, 1).answer, 1) << "by X value in strip mode";

    ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 0, 0), 0);
    EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED), 5);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(RowMessage(CHM_DELETEROW, 0, 5, 0), 0);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 0);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 5) << "the delete that empties the store still counts";
    EXPECT_EQ(Send(CHM_DELETEALLROWS), 0);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 0);
    EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED), 0);
}

TEST_F(ChartRowsTest, StripModeStartsAtTheFirstRowAsked) {
    NewWindow();
    series_ = 1;
    ChartDefinition d = IntDefinition(20, 1);
    d.Styles = CHF_STRIP;
    d.StripStoreBytes = 100000;
    d.StripRowCount = 50;
    d.StripFirstRow = 7;
    ASSERT_EQ(Create(d), 0);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 50);
    EXPECT_EQ(Bar().max, 40);
    EXPECT_EQ(Bar().position, 7);
    EXPECT_EQ(ChartOf(chart_)->FirstRow, 7);
    EXPECT_EQ(ChartOf(chart_)->LastRow, 16);

    d.ChartType = 38;
    ASSERT_EQ(Create(d), 0);
    EXPECT_EQ(Bar().max, 49);
    EXPECT_EQ(ChartOf(chart_)->LastRow, 12);
}

}  // namespace
}  // namespace controls::testing
