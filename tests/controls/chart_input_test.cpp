// The chart at the user's hand: the selected point by keys and clicks with its caret and its
// report, keys and clicks passed to the parent, the cursor, pie border dragging, and the turning
// animation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/chart_geometry.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

int scroll_answer = 0;
int dragged_answer = 0;
std::int32_t selected_x = -1;

int InputHost(HWND h, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    RecordingCallback(h, code, key, data, size);
    if (code == CHC_SELECT) std::memcpy(&selected_x, reinterpret_cast<const void*>(data), 4);
    if (code == CHC_SCROLL) return scroll_answer;
    if (code == CHC_DRAGGED) return dragged_answer;
    return 0;
}

std::vector<CallbackCall> CallsOf(int code) {
    std::vector<CallbackCall> out;
    for (const CallbackCall& c : CallbackCalls())
        if (c.code == code) out.push_back(c);
    return out;
}

std::vector<std::uint8_t> Pixels(HWND hwnd) {
    const gdi::ImageSurface* buffer = WindowBackBuffer(hwnd);
    gdi::Rect all{0, 0, buffer->Width(), buffer->Height()};
    return buffer->CopyRgb(&all);
}

class ChartInputTest : public ChartPaintTest {
public:
    ChartInputTest() {
        scroll_answer = 0;
        dragged_answer = 0;
        selected_x = -1;
    }
    void MakeSelectable(int type, int rows = 30) {
        ChartDefinition d = PaintDefinition(type);
        d.Callback = InputHost;
        d.Styles = CHF_SELECTION;
        MakeChart(d, 400, 300, rows);
        host_.RunUntilIdle();
        SetFocus(chart_);
        CallbackCalls().clear();
    }
    void Key(int key, unsigned modifiers = 0) { host_.KeyDown(key, modifiers); }
    void Click(POINT p) { host_.Click(chart_, p); }
    int Position() { return GetScrollPos(chart_, SB_HORZ); }
    POINT Caret() {
        POINT p{};
        GetCaretPos(&p);
        return p;
    }
};

TEST_F(ChartInputTest, ArrowsMoveTheSelectedPointAndPageItIntoView) {
    MakeSelectable(28);
    ChartState& s = State();
    Key(VK_RIGHT);
    EXPECT_EQ(s.SelectedRow, 0) << "from no selection to the first row";
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(s.SelectedRow, 2);
    ASSERT_EQ(CallsOf(CHC_SELECT).size(), 3u);
    EXPECT_EQ(CallsOf(CHC_SELECT).back().key, 2);
    EXPECT_EQ(selected_x, 2) << "a copy of the stored row";
    EXPECT_EQ(Caret(), (POINT{s.OriginX + 2 * SlotWidth(s) - 1, s.OriginY - s.LabelLineHeight / 2}));
    EXPECT_TRUE(CurrentCaret().Visible());

    s.SelectedRow = 9;
    Key(VK_RIGHT);
    EXPECT_EQ(s.SelectedRow, 10);
    EXPECT_EQ(Position(), 10) << "a page on, the row is in view";
    EXPECT_EQ(Caret().x, s.OriginX - 1);
    Key(VK_LEFT);
    EXPECT_EQ(Position(), 0) << "and a page back";
    EXPECT_EQ(s.SelectedRow, 9);

    s.SelectedRow = 29;
    CallbackCalls().clear();
    Key(VK_RIGHT);
    EXPECT_EQ(s.SelectedRow, 29) << "Right on the last row keeps it";
    EXPECT_EQ(Position(), 20);
    ASSERT_EQ(CallsOf(CHC_SELECT).size(), 1u) << "and still reports it";
    EXPECT_EQ(CallsOf(CHC_SELECT)[0].key, 29);
    EXPECT_EQ(selected_x, 29);
}

TEST_F(ChartInputTest, SelectionEndsWhenTheHostRefusesEveryScroll) {
    MakeSelectable(28);
    scroll_answer = 1;
    State().SelectedRow = 9;
    Key(VK_RIGHT);
    EXPECT_EQ(State().SelectedRow, 10);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(CallsOf(CHC_SCROLL).size(), 1u) << "one page asked, then no more";
    EXPECT_EQ(CallsOf(CHC_SELECT).size(), 1u);
}

TEST_F(ChartInputTest, AScrollThatMovesTheSelectionOutOfViewHidesTheCaret) {
    MakeSelectable(28);
    Key(VK_RIGHT);
    ASSERT_TRUE(CurrentCaret().Visible());
    Key(VK_END);
    EXPECT_FALSE(CurrentCaret().Visible());
    Key(VK_HOME);
    EXPECT_TRUE(CurrentCaret().Visible()) << "the paint shows it again";
}

TEST_F(ChartInputTest, AClickSelectsTheRowUnderIt) {
    for (int type : {28, 25, 5, 2}) {
        SCOPED_TRACE(type);
        MakeSelectable(type);
        host_.KeyDown(VK_NEXT);
        ChartState& s = State();
        const int slot = SlotWidth(s);
        POINT base{s.OriginX, s.OriginY};
        int x0 = type == 25 ? s.OriginX : s.OriginX - slot / 2;
        if (IsProjectedType(type)) {
            POINT b;
            SetViewMatrix(0, 0);
            ProjectSegment(s, WorldPoint{0, 0, s.SeriesCount() * (s.CellDepth + s.DepthGap)},
                           WorldPoint{0, 0, 0}, &base, &b);
            x0 = type == 5 ? base.x : base.x - slot / 2;
        }
        CallbackCalls().clear();
        Click(POINT{x0 + 3 * slot + 1, base.y - 5});
        EXPECT_EQ(s.SelectedRow, 13);
        ASSERT_EQ(CallsOf(CHC_SELECT).size(), 1u);
        EXPECT_EQ(selected_x, 13);
        EXPECT_EQ(Caret(), (POINT{base.x + 3 * slot - 1, base.y - s.LabelLineHeight / 2}));
        CallbackCalls().clear();
        Click(POINT{x0 - 1, base.y - 5});
        EXPECT_EQ(s.SelectedRow, 13) << "left of the band selects nothing";
        EXPECT_TRUE(CallsOf(CHC_SELECT).empty());
    }
}

TEST_F(ChartInputTest, TheFocusShowsTheSelectionOnlyWhenItIsInView) {
    MakeSelectable(28);
    State().SelectedRow = 4;
    SetFocus(parent_);
    SetFocus(chart_);
    EXPECT_EQ(CallsOf(CHC_SELECT).size(), 1u);
    EXPECT_TRUE(CurrentCaret().Visible());
    // One past the last row in view is out of view here too.
    State().SelectedRow = 10;
    SetFocus(parent_);
    CallbackCalls().clear();
    SetFocus(chart_);
    EXPECT_TRUE(CallsOf(CHC_SELECT).empty());
    EXPECT_FALSE(CurrentCaret().Visible());
}

TEST_F(ChartInputTest, OtherKeysAndClicksGoOnToTheParent) {
    MakeSelectable(28);
    test_support::RecordedMessages().clear();
    host_.KeyDown('A', 0, 3);
    host_.KeyDown(VK_INSERT);
    const auto seen = test_support::MessagesOf(parent_);
    ASSERT_EQ(seen.size(), 1u) << "Insert without Ctrl goes nowhere";
    EXPECT_EQ(seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(seen[0].wparam, static_cast<WPARAM>('A'));
    EXPECT_EQ(seen[0].lparam, KeyData('A', 3, false, false));

    SetFocus(parent_);
    test_support::RecordedMessages().clear();
    Click(POINT{100, 100});
    EXPECT_EQ(GetFocus(), chart_) << "a click gives the chart the focus";
    std::vector<UINT> mouse;
    for (const auto& m : test_support::MessagesOf(parent_))
        if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) {
            mouse.push_back(m.message);
            EXPECT_EQ(m.lparam, MAKELPARAM(100, 100));
        }
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(ChartInputTest, CtrlInsertCopiesTheChart) {
    MakeSelectable(28);
    EXPECT_FALSE(host_.Fake().HasBitmap());
    Key(VK_INSERT, kModControl);
    EXPECT_TRUE(host_.Fake().HasBitmap());
}

TEST_F(ChartInputTest, TheLabelBandShowsTheCursorOfClassSlotOne) {
    MakeSelectable(28);
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    SetClassSlot(chart_, 1, reinterpret_cast<LPARAM>(hand));
    host_.MouseMove(chart_, POINT{100, State().OriginY + 2});
    EXPECT_EQ(host_.ShownCursor(), hand);
    host_.MouseMove(chart_, POINT{100, State().OriginY - 40});
    EXPECT_EQ(CursorShape(host_.ShownCursor()), IDC_ARROW) << "the class cursor above the band";
    SetClassSlot(chart_, 1, 0);
}

// ---- Pie border dragging ----

class ChartPieDragTest : public ChartInputTest {
public:
    void MakePie(std::vector<std::int32_t> row) {
        ChartDefinition d = PaintDefinition(38);
        d.Callback = InputHost;
        values = [row](int, int s) { return row[static_cast<std::size_t>(s)]; };
        MakeChart(d, 400, 300, 1);
        ASSERT_EQ(Send(CHM_SETPIESTYLE, 0, 2), 0);
        host_.RunUntilIdle();
        ASSERT_GT(State().PieRadius, 0);
    }
    POINT Centre() {
        const ChartState& s = State();
        return POINT{s.OriginX + s.Definition.CategoryAxis.Count * s.CellWidth / 2,
                     s.OriginY - s.Definition.ValueAxis.Count * s.CellHeight / 2};
    }
    POINT At(double angle, double fraction = 1.0) {
        const POINT c = Centre();
        const double r = State().PieRadius * fraction;
        return POINT{c.x + TruncToInt(std::cos(angle) * r), c.y - TruncToInt(std::sin(angle) * r)};
    }
    std::vector<std::int32_t> Row0() {
        std::int32_t x = 0;
        std::vector<std::int32_t> v(3, -1);
        ChartRow row;
        row.X = &x;
        row.Values = v.data();
        row.Index = 0;
        EXPECT_EQ(SendPtr(CHM_GETROW, 0, &row), 0);
        return v;
    }
};

TEST_F(ChartPieDragTest, DroppingBorderZeroHalfWayRoundMovesTheValueBetweenTheTwoSlices) {
    MakePie({10, 20, 30});
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(State().SliceAngles[0], pi / 3, 1e-9);
    host_.Drag(chart_, At(pi / 3), At(pi, 0.5));
    // Asked by the cursor and by the button.
    ASSERT_FALSE(CallsOf(CHC_CANDRAG).empty());
    for (const CallbackCall& c : CallsOf(CHC_CANDRAG)) EXPECT_EQ(c.key, 0);
    ASSERT_EQ(CallsOf(CHC_DRAGGED).size(), 1u);
    EXPECT_EQ(Row0(), (std::vector<std::int32_t>{30, 0, 30}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(State().DragBorder, -1);
    EXPECT_NEAR(State().SliceAngles[0], pi, 1e-9) << "repainted with the new values";
}

TEST_F(ChartPieDragTest, AHostThatRefusesTheDropKeepsValuesAndPicture) {
    MakePie({10, 20, 30});
    dragged_answer = 1;
    const std::vector<std::uint8_t> before = Pixels(chart_);
    const double pi = std::acos(-1.0);
    host_.MouseDown(chart_, At(pi / 3));
    host_.MouseMove(chart_, At(pi / 2, 0.6));
    EXPECT_NE(Pixels(chart_), before) << "the rubber line shows while dragging";
    host_.MouseMove(chart_, At(1.5 * pi, 0.6));  // beyond the next border: the line stays
    host_.MouseUp(chart_, At(1.5 * pi, 0.6));
    ASSERT_EQ(CallsOf(CHC_DRAGGED).size(), 1u);
    EXPECT_EQ(Row0(), (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_EQ(Pixels(chart_), before) << "no trace of the rubber line";
}

TEST_F(ChartPieDragTest, IntegerValuesTruncateAndTheLastBorderTradesWithTheFirstSlice) {
    MakePie({10, 20, 30});
    const double pi = std::acos(-1.0);
    // The last border lies at angle 0; dragged up to about 30 degrees it takes about a twelfth
    // of 60 from slice 0, truncated to a whole value.
    host_.Drag(chart_, At(0), At(pi / 6, 0.5));
    ASSERT_FALSE(CallsOf(CHC_CANDRAG).empty());
    for (const CallbackCall& c : CallsOf(CHC_CANDRAG)) EXPECT_EQ(c.key, 2);
    const auto v = Row0();
    const double r = State().PieRadius * 0.5;
    const double g = std::atan2(std::trunc(std::sin(pi / 6) * r), std::trunc(std::cos(pi / 6) * r));
    const int d = static_cast<int>(std::trunc(60 * g / (2 * pi)));
    ASSERT_GT(std::fabs(60 * g / (2 * pi) - d), 0.01) << "a share that must be truncated";
    EXPECT_EQ(v, (std::vector<std::int32_t>{10 - d, 20, 30 + d}));
}

// ---- Animation ----

// The host paints the background of every paint: its callback notes the view each paint shows.
std::vector<int>* shown_views = nullptr;
int ViewWatchingCallback(HWND hwnd, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    if (code == CHC_PAINTBKGND && shown_views != nullptr) shown_views->push_back(ViewInUse(*ChartOf(hwnd)));
    return RecordingCallback(hwnd, code, key, data, size);
}

class ChartAnimationTest : public ChartPaintTest {
public:
    ChartAnimationTest() { shown_views = &views; }
    ~ChartAnimationTest() override { shown_views = nullptr; }
    ChartDefinition AnimatedDefinition() {
        ChartDefinition d = PaintDefinition(5);
        d.Callback = ViewWatchingCallback;
        return d;
    }
    void MakeWatchedChart(const ChartDefinition& d) {
        MakeChart(d, 400, 300, 10);
        Send(CHM_SETOWNERBKGND, 0, 1);
    }
    std::vector<int> views;
};

TEST_F(ChartAnimationTest, HostClockStepsShowEachViewAndEndAtPositionZero) {
    for (int start : {0, 3}) {
        SCOPED_TRACE(start);
        ChartDefinition d = AnimatedDefinition();
        d.HostClock = 1;
        MakeWatchedChart(d);
        Send(CHM_SETVIEWANGLE, 0, start * 45);
        host_.RunUntilIdle();
        views.clear();
        ASSERT_EQ(Send(CHM_ANIMATE), 0);
        for (int i = 0; i < (start == 0 ? 8 : 9); ++i) Send(CHM_ANIMATESTEP);
        std::vector<int> expected;
        for (int v = start == 0 ? 1 : 0; v <= 7; ++v) expected.push_back(v);
        expected.push_back(0);
        EXPECT_EQ(views, expected);
        EXPECT_EQ(State().AnimationPosition, -1);
        EXPECT_EQ(State().ViewPosition, 0);
        EXPECT_EQ(State().AnimationRunning, 1) << "armed until the host's next step";
        views.clear();
        Send(CHM_ANIMATESTEP);
        EXPECT_EQ(State().AnimationRunning, 0);
        EXPECT_TRUE(views.empty()) << "without a repaint";
    }
}

TEST_F(ChartAnimationTest, TheTimerStepsEveryTwoSeconds) {
    MakeWatchedChart(AnimatedDefinition());
    host_.RunUntilIdle();
    views.clear();
    ASSERT_EQ(Send(CHM_ANIMATE), 0);
    AdvanceMilliseconds(1999);
    EXPECT_TRUE(views.empty());
    AdvanceMilliseconds(1);
    EXPECT_EQ(views, (std::vector<int>{1}));
    for (int i = 0; i < 7; ++i) AdvanceMilliseconds(2000);
    EXPECT_EQ(views, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(State().AnimationRunning, 0);
    EXPECT_TRUE(host_.Timers().empty());
}

TEST_F(ChartAnimationTest, ANewChartTypeStopsTheTurn) {
    ChartDefinition d = PaintDefinition(5);
    d.HostClock = 1;
    MakeChart(d, 400, 300, 10);
    ASSERT_EQ(Send(CHM_ANIMATE), 0);
    Send(CHM_ANIMATESTEP);
    Send(CHM_ANIMATESTEP);
    ASSERT_EQ(Send(CHM_SETCHARTTYPE, 0, 6), 0);
    EXPECT_EQ(State().AnimationRunning, 0);
    EXPECT_EQ(State().AnimationPosition, -1);
    EXPECT_EQ(State().ViewPosition, 0);
}

}  // namespace
}  // namespace controls::testing
