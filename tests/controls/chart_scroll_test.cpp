// Scrolling the chart: the position's moves and limits, the host's say, the types that move the
// category origin, the fast scroll of the flat types against a full repaint, and the strip store
// refilled from a host that serves rows on demand.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "controls/chart_geometry.h"
#include "controls/record_array.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

int scroll_answer = 0;

int ScrollHost(HWND h, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    RecordingCallback(h, code, key, data, size);
    return code == CHC_SCROLL ? scroll_answer : 0;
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

class ChartScrollTest : public ChartPaintTest {
public:
    ChartScrollTest() { scroll_answer = 0; }

    // A chart of 30 rows (ten in view, positions 0 to 20), painted once so it knows it can scroll.
    void MakeScrollingChart(int type, int rows = 30) {
        ChartDefinition d = PaintDefinition(type);
        d.Callback = ScrollHost;
        values = [](int r, int s) { return (r * 7 + s * 13) % 40 + 3; };
        MakeChart(d, 400, 300, rows);
        host_.RunUntilIdle();
    }
    int Position() { return GetScrollPos(chart_, SB_HORZ); }
    void Key(int key) { host_.KeyDown(key); }
    void Scroll(int code, int thumb = 0) {
        Send(WM_HSCROLL, static_cast<WPARAM>(code) | (static_cast<WPARAM>(thumb & 0xFFFF) << 16));
    }
};

TEST_F(ChartScrollTest, KeysAndCodesMoveThePositionWithinItsRange) {
    MakeScrollingChart(28);
    SetFocus(chart_);
    struct Case {
        const char* what;
        int from;
        std::function<void(ChartScrollTest&)> act;
        int to;
    };
    const std::vector<Case> cases = {
        {"End goes to the last position", 5, [](auto& t) { t.Key(VK_END); }, 20},
        {"Home goes to the first", 12, [](auto& t) { t.Key(VK_HOME); }, 0},
        {"code 6 goes to the last", 3, [](auto& t) { t.Scroll(6); }, 20},
        {"code 7 goes to the first", 3, [](auto& t) { t.Scroll(7); }, 0},
        {"Page Down moves a page", 2, [](auto& t) { t.Key(VK_NEXT); }, 12},
        {"Page Up stops at the start", 4, [](auto& t) { t.Key(VK_PRIOR); }, 0},
        {"a line right", 7, [](auto& t) { t.Scroll(SB_LINERIGHT); }, 8},
        {"a line left", 7, [](auto& t) { t.Scroll(SB_LINELEFT); }, 6},
        {"a thumb position", 0, [](auto& t) { t.Scroll(SB_THUMBPOSITION, 17); }, 17},
        {"a thumb past the end is clamped", 0, [](auto& t) { t.Scroll(SB_THUMBPOSITION, 300); }, 20},
        {"thumb tracking does nothing", 4, [](auto& t) { t.Scroll(SB_THUMBTRACK, 9); }, 4},
    };
    for (const Case& c : cases) {
        Scroll(SB_THUMBPOSITION, c.from);
        ASSERT_EQ(Position(), c.from) << c.what;
        c.act(*this);
        EXPECT_EQ(Position(), c.to) << c.what;
        EXPECT_EQ(State().FirstRow, c.to) << c.what;
        EXPECT_EQ(State().LastRow, c.to + 9) << c.what;
    }
}

TEST_F(ChartScrollTest, TheHostIsAskedAndMayKeepTheChartWhereItIs) {
    MakeScrollingChart(28);
    Scroll(6);
    ASSERT_EQ(Position(), 20);
    CallbackCalls().clear();
    SetFocus(chart_);
    host_.KeyDown(VK_NEXT);
    EXPECT_EQ(Position(), 20) << "Page Down on the last page";
    ASSERT_EQ(CallsOf(CHC_SCROLL).size(), 1u);
    EXPECT_EQ(CallsOf(CHC_SCROLL)[0].key, 20);
    EXPECT_EQ(CallsOf(CHC_SCROLL)[0].data, 20) << "asked with equal positions";

    scroll_answer = 1;
    CallbackCalls().clear();
    host_.KeyDown(VK_HOME);
    EXPECT_EQ(Position(), 20);
    EXPECT_EQ(State().FirstRow, 20);
    ASSERT_EQ(CallsOf(CHC_SCROLL).size(), 1u);
    EXPECT_EQ(CallsOf(CHC_SCROLL)[0].data, 0);

    // Without a position to move to the host is not asked.
    scroll_answer = 0;
    CallbackCalls().clear();
    Scroll(SB_THUMBPOSITION, 20);
    EXPECT_TRUE(CallsOf(CHC_SCROLL).empty());
}

TEST_F(ChartScrollTest, TypesPlacedByXMoveTheCategoryOrigin) {
    for (int type : {9, 32}) {
        SCOPED_TRACE(type);
        MakeScrollingChart(type);
        ChartAxis axis;
        ASSERT_EQ(SendPtr(CHM_GETAXIS, 0, &axis), 0);
        const std::int32_t origin = axis.Origin.AsInt();
        Scroll(SB_PAGERIGHT);
        ASSERT_EQ(SendPtr(CHM_GETAXIS, 0, &axis), 0);
        EXPECT_EQ(axis.Origin.AsInt(), origin + 10);
        EXPECT_EQ(State().FirstRow, 10);
        Scroll(SB_LINELEFT);
        ASSERT_EQ(SendPtr(CHM_GETAXIS, 0, &axis), 0);
        EXPECT_EQ(axis.Origin.AsInt(), origin + 9);
        EXPECT_EQ(Position(), 9);
    }
}

TEST_F(ChartScrollTest, FastScrollGivesTheImageOfAFullRepaint) {
    // Bars, horizontal bars, lines and areas, by one and by three rows, both ways.
    for (int type : {26, 22, 28, 33, 36, 20, 24, 35, 29}) {
        for (int rows : {1, 3, -1, -3}) {
            SCOPED_TRACE("type " + std::to_string(type) + " by " + std::to_string(rows));
            MakeScrollingChart(type);
            Scroll(SB_THUMBPOSITION, 8);
            host_.RunUntilIdle();
            const int paints = Paints();
            Scroll(SB_THUMBPOSITION, 8 + rows);
            ASSERT_EQ(Position(), 8 + rows);
            EXPECT_GT(Paints(), paints);
            const std::vector<std::uint8_t> fast = Pixels(chart_);
            RepaintChart(chart_);
            const std::vector<std::uint8_t> full = Pixels(chart_);
            ASSERT_EQ(fast.size(), full.size());
            std::size_t differ = 0;
            int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                if (fast[i] == full[i]) continue;
                ++differ;
                const int p = static_cast<int>(i / 3), x = p % 400, y = p / 400;
                x0 = std::min(x0, x); y0 = std::min(y0, y); x1 = std::max(x1, x); y1 = std::max(y1, y);
            }
            EXPECT_EQ(differ, 0u) << "differences from (" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")"
                                  << " origin " << State().OriginX << "," << State().OriginY << " slot " << SlotWidth(State());
            if (differ != 0) {
                WindowBackBuffer(chart_)->WritePng(ChartArtifactDir() + "/fast_scroll_full_" + std::to_string(type) + ".png");
            }
        }
    }
}

// ---- Strip mode ----

struct StripHost {
    std::map<int, int> asked;      // row -> times asked
    int refuse = -1;               // the row the host does not give
    std::vector<std::pair<std::intptr_t, std::intptr_t>> scrolled;
};
StripHost* strip_host = nullptr;

int ServeRows(HWND, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    if (code == CHC_SCROLLED) strip_host->scrolled.emplace_back(key, data);
    if (code != CHC_GETROW) return 0;
    const int r = static_cast<int>(key);
    EXPECT_EQ(data, key);
    ++strip_host->asked[r];
    if (r == strip_host->refuse) return 1;
    auto* row = reinterpret_cast<ChartRow*>(size);
    EXPECT_EQ(row->Index, r);
    std::int32_t zero = 0;
    EXPECT_EQ(std::memcmp(row->Values, &zero, 4), 0) << "buffers come zero-filled";
    const std::int32_t x = r, v = 2 * r;
    std::memcpy(row->X, &x, 4);
    std::memcpy(row->Values, &v, 4);
    std::snprintf(row->Label, kChartTextSize, "s%d", r);
    return 0;
}

class ChartStripTest : public ChartTest {
public:
    static constexpr int kCapacity = 25;
    ChartStripTest() { strip_host = &host; }
    ~ChartStripTest() override { strip_host = nullptr; }

    void MakeStrip(int first_row) {
        NewWindow(400, 300);
        series_ = 1;
        ChartDefinition d = IntDefinition(28, 1);
        d.Callback = ServeRows;
        d.ValueAxis.Step = ChartNumber::FromInt(100);
        d.Styles = CHF_STRIP;
        d.StripStoreBytes = static_cast<std::int32_t>(RowRecordSize(kValueInt, 1) * kCapacity);
        d.StripRowCount = 200;
        d.StripFirstRow = first_row;
        ASSERT_EQ(Create(d), 0);
        // Creation does not paint; the first paint finds that the chart can scroll.
        RepaintChart(chart_);
        ASSERT_EQ(ChartOf(chart_)->CanScroll, 1);
    }
    // The store holds the rows the view needs, each under its own number, and no more than fits.
    void ExpectStoreServes(int a) {
        const int first = GetInt(CHM_GETFIRSTSTORED), stored = GetInt(CHM_GETSTOREDCOUNT);
        EXPECT_LE(stored, kCapacity);
        EXPECT_LE(first, a);
        EXPECT_GE(first + stored - 1, std::min(a + 10, 199));
        for (int r = first; r < first + stored; ++r) {
            std::int32_t x = -1, v = -1;
            char label[kChartTextSize] = {};
            ChartRow row;
            row.X = &x;
            row.Values = &v;
            row.Label = label;
            row.Index = r;
            ASSERT_EQ(SendPtr(CHM_GETROW, 0, &row), 0) << r;
            EXPECT_EQ(x, r);
            EXPECT_EQ(v, 2 * r);
            EXPECT_EQ(std::string(label), "s" + std::to_string(r));
        }
    }
    void Thumb(int position) {
        Send(WM_HSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(position) << 16));
    }

    StripHost host;
};

TEST_F(ChartStripTest, CreationFillsTheStoreAtTheFirstRow) {
    MakeStrip(50);
    EXPECT_EQ(GetScrollPos(chart_, SB_HORZ), 50);
    ExpectStoreServes(50);
    EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED), 46) << "rows 40 to 70 asked, the oldest dropped to fit";
    EXPECT_EQ(host.asked.begin()->first, 40);
    EXPECT_EQ(host.asked.rbegin()->first, 70);
    ASSERT_EQ(host.scrolled.size(), 1u);
    EXPECT_EQ(host.scrolled[0], (std::pair<std::intptr_t, std::intptr_t>{50, 50}));
}

TEST_F(ChartStripTest, ScrollingForwardBackAndByAJumpKeepsTheStoreAroundTheView) {
    MakeStrip(50);
    struct Step {
        const char* what;
        int to;
        int first_stored;
    };
    const Step steps[] = {
        {"forward by a few rows", 65, 61},
        {"back by a page", 55, 45},
        {"a jump forward empties the store", 150, 146},
        {"a jump back empties it again", 10, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int from = GetScrollPos(chart_, SB_HORZ);
        host.scrolled.clear();
        Thumb(step.to);
        EXPECT_EQ(GetScrollPos(chart_, SB_HORZ), step.to);
        EXPECT_EQ(ChartOf(chart_)->FirstRow, step.to);
        EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED), step.first_stored);
        ExpectStoreServes(step.to);
        ASSERT_EQ(host.scrolled.size(), 1u);
        EXPECT_EQ(host.scrolled[0], (std::pair<std::intptr_t, std::intptr_t>{from, step.to}));
    }
    // Rows already stored are not asked for again.
    host.asked.clear();
    Thumb(12);
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(ChartStripTest, AnEmptiedStoreIsFilledOnBothSidesOfTheView) {
    MakeStrip(50);
    // The store emptied under a later first row (as deletes leave it).
    ChartState& s = *ChartOf(chart_);
    ASSERT_EQ(RecordArrayClear(s.Rows), 0);
    s.FirstStored = 40;
    Thumb(35);
    EXPECT_EQ(GetScrollPos(chart_, SB_HORZ), 35);
    ExpectStoreServes(35);
}

TEST_F(ChartStripTest, ARefusedRowStopsTheRefillAndKeepsThePosition) {
    MakeStrip(10);
    host.refuse = 100;
    host.scrolled.clear();
    host.asked.clear();
    Thumb(95);
    EXPECT_EQ(GetScrollPos(chart_, SB_HORZ), 10);
    EXPECT_EQ(ChartOf(chart_)->FirstRow, 10);
    EXPECT_TRUE(host.scrolled.empty());
    EXPECT_EQ(host.asked.rbegin()->first, 100) << "nothing asked after the refusal";
    EXPECT_EQ(GetInt(CHM_GETFIRSTSTORED) + GetInt(CHM_GETSTOREDCOUNT) - 1, 99) << "the rows fetched so far stay";
}

}  // namespace
}  // namespace controls::testing
