// The life of a chart: the class, creation with its defaults and refusals, replacement,
// resizing with the data sufficiency rule, and destruction.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/chart_window.h"
#include "controls/record_array.h"
#include "platform/gdi/objects.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

class ChartLifecycleTest : public ChartTest {};

TEST_F(ChartLifecycleTest, TheClassIsRegisteredOnceAndEveryCallCountsAUser) {
    const int users = ChartClassUsers();
    EXPECT_EQ(RegisterChartClass(nullptr, 0), 0);
    EXPECT_EQ(ChartClassUsers(), users + 1);
    ReleaseChartClass();
    EXPECT_EQ(ChartClassUsers(), users);
    WNDCLASS info;
    ASSERT_TRUE(GetClassInfo(nullptr, kChartClassName, &info));
    EXPECT_EQ(info.lpfnWndProc, &ChartWndProc);
    EXPECT_EQ(info.class_slots, 2);
    EXPECT_EQ(info.window_slots, 2);
    EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
}

TEST_F(ChartLifecycleTest, EveryFieldHasItsDefaultAfterCreation) {
    NewWindow();
    series_ = 3;
    ChartDefinition d = IntDefinition(5, 3);
    // The count of paints runs over the whole program: the tests before this one painted too.
    const int paints = Paints();
    ASSERT_EQ(Create(d), 0);
    EXPECT_EQ(Paints(), paints) << "creation does not repaint";

    struct Case {
        const char* name;
        UINT message;
        WPARAM wparam;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"grid mode", CHM_GETGRIDMODE, 0, 1},
        {"series count", CHM_GETSERIESCOUNT, 0, 3},
        {"row count", CHM_GETROWCOUNT, 0, 0},
        {"projection", CHM_GETPROJECTION, 0, 1},
        {"elevation", CHM_GETELEVATION, 0, 2},
        {"legend position", CHM_GETLEGENDPOS, 0, 3},
        {"stored rows", CHM_GETSTOREDCOUNT, 0, 0},
        {"first stored", CHM_GETFIRSTSTORED, 0, 0},
        {"background", CHM_GETBKCOLOR, 0, 0xFFFFFF},
        {"text colour", CHM_GETTEXTCOLOR, 0, 0},
        {"version", CHM_GETVERSION, 0, 2},
        {"marker", CHM_GETMARKER, 0, 0},
        {"pie style", CHM_GETPIESTYLE, 0, 0},
        {"vary colours", CHM_GETVARYCOLORS, 0, 0},
        {"owner background", CHM_GETOWNERBKGND, 0, 0},
        {"label align", CHM_GETLABELALIGN, 0, 0},
        {"depth label align", CHM_GETLABELALIGN, 3, 0},
        {"grid pen style", CHM_GETGRIDPENSTYLE, 0, 0},
        {"origin", CHM_GETORIGIN, 0, 0},
        {"cell width", CHM_GETCELLWIDTH, 0, 0},
        {"cell height", CHM_GETCELLHEIGHT, 0, 0},
        {"cell depth", CHM_GETCELLDEPTH, 0, 0},
        {"frame colour", CHM_GETFRAMECOLOR, 0, 0},
        {"grid colour", CHM_GETGRIDCOLOR, 0, 0},
        {"outline colour", CHM_GETOUTLINECOLOR, 0, 0},
        {"plot border", CHM_GETPANELBORDER, 1, 1},
        {"legend border", CHM_GETPANELBORDER, 2, 1},
        {"title border", CHM_GETPANELBORDER, 3, 0},
        {"plot colour", CHM_GETPANELCOLOR, 1, 0xFFFFFF},
        {"legend colour", CHM_GETLEGENDCOLOR, 0, 0xFFFFFF},
        {"title colour", CHM_GETTITLECOLOR, 0, 0xFFFFFF},
        {"decimals", CHM_GETDECIMALS, 0, 2},
        {"digits", CHM_GETDIGITS, 0, 5},
        {"pie labels", CHM_GETPIELABELS, 0, 0},
        {"plot shadow", CHM_GETSHADOWCOLOR, 1, 0xC0C0C0},
        {"legend shadow", CHM_GETSHADOWCOLOR, 2, 0xC0C0C0},
        {"title shadow", CHM_GETSHADOWCOLOR, 3, 0xC0C0C0},
        {"exploded slice 2", CHM_GETEXPLODED, 2, 0},
        {"pattern of series 2", CHM_GETSERIESPATTERN, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetInt(c.message, c.wparam), c.expected) << c.name;

    COLORREF wall = 0;
    EXPECT_EQ(SendPtr(CHM_GETWALLCOLOR, 0, &wall), kChartNotInStyle);
    EXPECT_EQ(wall, 0xC0C0C0u) << "written in any case";
    std::int32_t no_data = -7;
    EXPECT_EQ(SendPtr(CHM_GETNODATA, 0, &no_data), 1);
    EXPECT_EQ(no_data, -7);

    char text[kChartTextSize];
    for (WPARAM axis : {0, 1, 3}) {
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(SendPtr(CHM_GETAXISTITLE, axis, text), 0);
        EXPECT_STREQ(text, "");
    }
    gdi::LOGFONT font;
    ASSERT_EQ(SendPtr(CHM_GETFONT, 0, &font), 0);
    EXPECT_EQ(font.FaceName(), "Arial");
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWeight, gdi::FW_BOLD);
    for (WPARAM which : {1, 2}) {
        ASSERT_EQ(SendPtr(CHM_GETFONT, which, &font), 0);
        EXPECT_EQ(font.lfHeight, 12);
        EXPECT_EQ(font.lfWeight, gdi::FW_NORMAL);
    }
    ChartValueRange range;
    range.Min = range.Max = ChartNumber::FromInt(99);
    ASSERT_EQ(SendPtr(CHM_GETVALUERANGE, 0, &range), 0);
    EXPECT_EQ(range.Min.AsInt(), 0);
    EXPECT_EQ(range.Max.AsInt(), 0);

    ChartDefinition back;
    ASSERT_EQ(SendPtr(CHM_GETDEFINITION, 0, &back), 0);
    EXPECT_EQ(back.ChartType, 5);
    EXPECT_EQ(back.SeriesCount, 3);
    EXPECT_EQ(back.CategoryAxis.Count, 10);
    EXPECT_EQ(back.Callback, &RecordingCallback);

    std::shared_ptr<ChartState> s = ChartOf(chart_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FirstRow, 0);
    EXPECT_EQ(s->LastRow, 9);
    EXPECT_EQ(s->AnimationPosition, -1);
    EXPECT_EQ(s->SelectedRow, -1);
    EXPECT_EQ(s->Redraw, 1);
    EXPECT_EQ(s->PieLabelDistance, 0.5);
    EXPECT_EQ(s->Degradation, 0);
    EXPECT_GT(s->LabelLineHeight, 0) << "fonts measured on the window's device context";
    EXPECT_GT(s->TitleCharWidth, 0);
    EXPECT_EQ(s->StyleCount(), 12);
    EXPECT_EQ(s->Exploded.size(), 3u);
    EXPECT_EQ(s->SliceAngles.size(), 3u);
    EXPECT_TRUE(gdi::IsStockObject(s->OutlinePen));
    EXPECT_TRUE(gdi::IsStockObject(s->WallBrush));
    EXPECT_EQ(ScrollBar(chart_, SB_HORZ).max, 0);
}

TEST_F(ChartLifecycleTest, AThreeSeriesChartHasTwelveStyleEntries) {
    NewWindow();
    ASSERT_EQ(Create(IntDefinition(5, 3)), 0);
    ChartSeriesStyle style{0x0000FF, 0x000080, 0x8080FF};
    EXPECT_EQ(SendPtr(CHM_SETSERIESSTYLE, 11, &style), 0);
    EXPECT_EQ(SendPtr(CHM_SETSERIESSTYLE, 12, &style), 1);
    ChartSeriesStyle back;
    EXPECT_EQ(SendPtr(CHM_GETSERIESSTYLE, 11, &back), 0);
    EXPECT_EQ(back.FrontColor, 0x0000FFu);
    EXPECT_EQ(back.TopColor, 0x8080FFu);
    EXPECT_EQ(Send(CHM_SETSERIESPATTERN, 11, 2), 1) << "patterns only for the chart's series";
    EXPECT_EQ(Send(CHM_SETSERIESPATTERN, 2, 3), 0);
}

TEST_F(ChartLifecycleTest, RefusedDefinitionsLeaveNoChart) {
    NewWindow();
    struct Case {
        const char* what;
        ChartDefinition definition;
    };
    ChartDefinition value_type_4 = IntDefinition(5, 2);
    value_type_4.ValueType = 4;
    ChartDefinition strip_9 = IntDefinition(9, 2);
    strip_9.Styles = CHF_STRIP;
    ChartDefinition strip_32 = IntDefinition(32, 2);
    strip_32.Styles = CHF_STRIP;
    ChartDefinition negative = IntDefinition(5, -1);
    for (const Case& c : {Case{"value type 4", value_type_4}, Case{"strip type 9", strip_9},
                          Case{"strip type 32", strip_32}, Case{"negative series count", negative}}) {
        ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
        CallbackCalls().clear();
        EXPECT_EQ(Create(c.definition), 1) << c.what;
        EXPECT_EQ(CallbackCount(CHC_DESTROY), 1) << c.what << ": the old chart was freed first";
        EXPECT_EQ(ChartOf(chart_), nullptr) << c.what;
        EXPECT_EQ(AddIntRow(1), 1) << c.what << ": row messages see no chart";
    }
    EXPECT_EQ(Send(CHM_CREATECHART, 0, 0), 1) << "no definition";
}

TEST_F(ChartLifecycleTest, ASecondDefinitionFreesTheFirstAndStartsFromTheDefaults) {
    NewWindow();
    series_ = 2;
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    AddIntRow(1);
    AddIntRow(2);
    Send(CHM_SETGRIDMODE, 0, 4);
    Send(CHM_SETBKCOLOR, 0, 0x123456);
    const gdi::Brush made_brush = ChartOf(chart_)->BackBrush;
    ASSERT_FALSE(gdi::IsStockObject(made_brush));
    const std::size_t headers = LiveStoreHeaders();

    CallbackCalls().clear();
    ASSERT_EQ(Create(IntDefinition(20, 2)), 0);
    EXPECT_EQ(CallbackCount(CHC_DESTROY), 1);
    EXPECT_EQ(GetInt(CHM_GETGRIDMODE), 1);
    EXPECT_EQ(GetInt(CHM_GETBKCOLOR), 0xFFFFFF);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 0);
    EXPECT_EQ(GetInt(CHM_GETSTOREDCOUNT), 0);
    gdi::BrushInfo info;
    EXPECT_FALSE(gdi::GetBrushInfo(made_brush, &info)) << "the old chart's brush was deleted";
    EXPECT_EQ(LiveStoreHeaders(), headers) << "the old store went, a new one came";
    EXPECT_TRUE(gdi::IsStockObject(gdi::GetStockObject(gdi::WHITE_BRUSH)));
}

TEST_F(ChartLifecycleTest, StripCapacityIsTheStoreBytesInRowsAtMostTheCap) {
    EXPECT_EQ(StripCapacityFor(58 * 7 + 57, 58), 7);
    EXPECT_EQ(StripCapacityFor(0x33333334ull * 54, 54), 0x33333333);
    EXPECT_EQ(StripCapacityFor(0xFFFFFFFFFFFFull, 54), 0x33333333);

    NewWindow();
    series_ = 1;
    ChartDefinition d = IntDefinition(20, 1);
    d.Styles = CHF_STRIP;
    d.StripStoreBytes = static_cast<std::int32_t>(RowRecordSize(kValueInt, 1) * 3);
    d.StripRowCount = 0;
    ASSERT_EQ(Create(d), 0);
    EXPECT_EQ(ChartOf(chart_)->StripCapacity, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AddIntRow(i), 0);
    EXPECT_EQ(AddIntRow(3), kChartStripFull);
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), 3);

    // A negative byte count read unsigned is capped, not negative.
    d.StripStoreBytes = -1;
    ASSERT_EQ(Create(d), 0);
    EXPECT_EQ(ChartOf(chart_)->StripCapacity, static_cast<std::int32_t>(0xFFFFFFFFu / RowRecordSize(kValueInt, 1)));
}

TEST_F(ChartLifecycleTest, SeriesNamesAreTheChartsOwnCopies) {
    NewWindow();
    auto names = std::make_unique<std::vector<std::string>>(
        std::vector<std::string>{"Web", std::string(60, 'n'), "Mail"});
    auto pointers = std::make_unique<std::vector<const char*>>();
    for (const std::string& n : *names) pointers->push_back(n.c_str());
    ChartDefinition d = IntDefinition(5, 3);
    d.SeriesAxis.LabelKind = 3;
    d.SeriesAxis.Texts = pointers->data();
    ASSERT_EQ(Create(d), 0);
    names.reset();
    pointers.reset();

    ChartAxis axis;
    ASSERT_EQ(SendPtr(CHM_GETAXIS, 2, &axis), 0);
    ASSERT_NE(axis.Texts, nullptr);
    EXPECT_STREQ(axis.Texts[0], "Web");
    EXPECT_EQ(std::string(axis.Texts[1]), std::string(49, 'n'));
    EXPECT_STREQ(axis.Texts[2], "Mail");

    // CHM_SETAXIS copies too, even on a chart created with another label kind.
    ASSERT_EQ(Create(IntDefinition(5, 3)), 0);
    auto more = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"A", "B", "C"});
    auto more_pointers = std::make_unique<std::vector<const char*>>();
    for (const std::string& n : *more) more_pointers->push_back(n.c_str());
    ChartAxis series_axis;
    series_axis.LabelKind = 3;
    series_axis.Count = 3;
    series_axis.Texts = more_pointers->data();
    ASSERT_EQ(SendPtr(CHM_SETAXIS, 2, &series_axis), 0);
    more.reset();
    more_pointers.reset();
    ASSERT_EQ(SendPtr(CHM_GETAXIS, 2, &axis), 0);
    ASSERT_NE(axis.Texts, nullptr);
    EXPECT_STREQ(axis.Texts[1], "B");
    ChartDefinition back;
    ASSERT_EQ(SendPtr(CHM_GETDEFINITION, 0, &back), 0);
    EXPECT_STREQ(back.SeriesAxis.Texts[2], "C");
}

TEST_F(ChartLifecycleTest, ResizingAppliesTheDataSufficiencyRule) {
    NewWindow();
    series_ = 1;
    ASSERT_EQ(Create(IntDefinition(28, 1)), 0);
    AddIntRow(1);
    const int paints = Paints();
    EXPECT_EQ(Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(ChartOf(chart_)->Degradation, 3);
    EXPECT_EQ(Paints(), paints) << "one row is too few for a line chart";

    AddIntRow(2);
    const int before = Paints();
    EXPECT_EQ(Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(ChartOf(chart_)->Degradation, 0);
    EXPECT_EQ(Paints(), before + 1);
}

TEST_F(ChartLifecycleTest, AfterDestructionEveryMessageAnswersAsWithoutAChart) {
    NewWindow();
    series_ = 2;
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    AddIntRow(1);
    const gdi::Brush series_brush = ChartOf(chart_)->SeriesStyles[0].FrontBrush;
    ASSERT_TRUE(series_brush);
    CallbackCalls().clear();

    EXPECT_EQ(Send(WM_DESTROY), 0);
    EXPECT_EQ(CallbackCount(CHC_DESTROY), 1);
    EXPECT_EQ(GetWindowSlot(chart_, 0), 0);
    gdi::BrushInfo info;
    EXPECT_FALSE(gdi::GetBrushInfo(series_brush, &info));

    EXPECT_EQ(AddIntRow(2), 1);
    EXPECT_EQ(Send(CHM_DELETEALLROWS), 1);
    EXPECT_EQ(Send(CHM_SETCHARTTYPE, 0, 20), 1);
    EXPECT_EQ(Send(CHM_ANIMATE), 0);
    EXPECT_EQ(Send(CHM_SETGRIDMODE, 0, 9), 0) << "property messages answer 0 without effect";
    EXPECT_EQ(GetInt(CHM_GETROWCOUNT), -12345) << "and write nothing";
    Send(WM_DESTROY);
    EXPECT_EQ(CallbackCount(CHC_DESTROY), 1) << "nothing left to free";

    // The window itself going frees a chart as well.
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    const std::size_t headers = LiveStoreHeaders();
    ASSERT_TRUE(DestroyWindow(chart_));
    EXPECT_EQ(CallbackCount(CHC_DESTROY), 2);
    EXPECT_EQ(LiveStoreHeaders(), headers - 2) << "the array and its pool";
    EXPECT_EQ(AddIntRow(1), 0) << "a refused handle answers 0 from the window manager";
}

int recreations = 0;
int RecreatingCallback(HWND hwnd, int code, std::intptr_t, std::intptr_t, std::intptr_t) {
    if (code != CHC_DESTROY || recreations > 0) return 0;
    ++recreations;
    ChartDefinition d = IntDefinition(20, 1);
    d.Callback = RecreatingCallback;
    SendMessage(hwnd, CHM_SETGRIDMODE, 0, 3);
    return static_cast<int>(SendMessage(hwnd, CHM_CREATECHART, 0, reinterpret_cast<LPARAM>(&d)));
}

TEST_F(ChartLifecycleTest, AChartDefinedFromInsideTheDestroyCallbackIsReplacedNotLeaked) {
    NewWindow();
    const std::size_t headers = LiveStoreHeaders();
    ChartDefinition d = IntDefinition(5, 2);
    d.Callback = RecreatingCallback;
    recreations = 0;
    ASSERT_EQ(Create(d), 0);
    ASSERT_EQ(Create(IntDefinition(28, 3)), 0);
    EXPECT_EQ(recreations, 1);
    EXPECT_EQ(GetInt(CHM_GETSERIESCOUNT), 3) << "the outer definition wins";
    EXPECT_EQ(LiveStoreHeaders(), headers + 2) << "one array and its pool";
    DestroyWindow(chart_);
    EXPECT_EQ(LiveStoreHeaders(), headers);
}

TEST_F(ChartLifecycleTest, KeyUpAndCharactersGoOnToTheParent) {
    NewWindow();
    test_support::RecordedMessages().clear();
    EXPECT_EQ(Send(WM_KEYUP, VK_LEFT, 7), 0);
    EXPECT_EQ(Send(WM_CHAR, 'a', 9), 0);
    const auto seen = test_support::MessagesOf(parent_);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_KEYUP);
    EXPECT_EQ(seen[0].wparam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(seen[0].lparam, 7);
    EXPECT_EQ(seen[1].message, WM_CHAR);
}

}  // namespace
}  // namespace controls::testing
