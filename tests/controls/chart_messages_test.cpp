// The property, chart type, view and animation messages: results, stored values and the
// repaints each causes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

class ChartMessagesTest : public ChartTest {};

struct Case {
    const char* name;
    int type;
    std::int32_t styles;
    // Sends the message(s) under test; answers the last result.
    std::function<LRESULT(ChartMessagesTest&)> act;
    LRESULT result;
    int repaints;
    // Checks what was stored.
    std::function<void(ChartMessagesTest&)> check;
};

TEST_F(ChartMessagesTest, EdgeCasesWithTheirResultsAndRepaints) {
    const std::string sixty(60, 'v');
    const std::string category_title(30, 'c');
    const Case cases[] = {
        {"grid mode 0", 5, 0, [](auto& t) { return t.Send(CHM_SETGRIDMODE, 0, 0); }, 1, 0,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETGRIDMODE), 1); }},
        {"grid mode 5", 5, 0, [](auto& t) { return t.Send(CHM_SETGRIDMODE, 0, 5); }, 1, 0,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETGRIDMODE), 1); }},
        {"grid mode 4", 5, 0, [](auto& t) { return t.Send(CHM_SETGRIDMODE, 0, 4); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETGRIDMODE), 4); }},
        {"decimals -3", 5, 0, [](auto& t) { return t.Send(CHM_SETDECIMALS, 0, -3); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETDECIMALS), 0); }},
        {"digits 0", 5, 0, [](auto& t) { return t.Send(CHM_SETDIGITS, 0, 0); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETDIGITS), 1); }},
        {"a 60-character axis title", 5, 0,
         [&](auto& t) {
             t.SendPtr(CHM_SETAXISTITLE, 0, category_title.c_str());
             return t.SendPtr(CHM_SETAXISTITLE, 1, sixty.c_str());
         },
         0, 2,
         [&](auto& t) {
             char text[kChartTextSize + 10];
             ASSERT_EQ(t.SendPtr(CHM_GETAXISTITLE, 1, text), 0);
             EXPECT_EQ(std::string(text), std::string(49, 'v'));
             ASSERT_EQ(t.SendPtr(CHM_GETAXISTITLE, 0, text), 0);
             EXPECT_EQ(std::string(text), category_title);
         }},
        {"axis title of the series axis", 5, 0, [](auto& t) { return t.SendPtr(CHM_SETAXISTITLE, 2, "x"); }, 1, 0,
         nullptr},
        {"the pattern of series 2 is series 2's", 5, 0,
         [](auto& t) {
             t.Send(CHM_SETSERIESPATTERN, 1, 4);
             return t.Send(CHM_SETSERIESPATTERN, 2, 6);
         },
         0, 2,
         [](auto& t) {
             EXPECT_EQ(t.GetInt(CHM_GETSERIESPATTERN, 2), 6);
             EXPECT_EQ(t.GetInt(CHM_GETSERIESPATTERN, 1), 4);
         }},
        {"pattern 8", 5, 0, [](auto& t) { return t.Send(CHM_SETSERIESPATTERN, 0, 8); }, 1, 0, nullptr},
        {"plot border 3-D frame on type 5 without filled panels", 5, 0,
         [](auto& t) { return t.Send(CHM_SETPANELBORDER, 1, 2); }, kChartNotInStyle, 0,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETPANELBORDER, 1), 1); }},
        {"plot border drop shadow on type 5 with filled panels", 5, CHF_FILLPANELS,
         [](auto& t) { return t.Send(CHM_SETPANELBORDER, 1, 8); }, kChartNotInStyle, 0, nullptr},
        {"plot border 3-D frame on type 20", 20, 0, [](auto& t) { return t.Send(CHM_SETPANELBORDER, 1, 2); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETPANELBORDER, 1), 2); }},
        {"panel 4", 20, 0, [](auto& t) { return t.Send(CHM_SETPANELBORDER, 4, 0); }, 1, 0, nullptr},
        // Drawing switched off: a paint's layout would place the origin again.
        {"view angle 400", 5, 0,
         [](auto& t) {
             t.Send(WM_SETREDRAW, 0);
             return t.Send(CHM_SETVIEWANGLE, 0, 400);
         },
         0, 1,
         [](auto& t) {
             EXPECT_EQ(ChartOf(t.chart_)->ViewPosition, 7);
             EXPECT_EQ(t.GetInt(CHM_GETORIGIN), static_cast<std::int32_t>(MAKELONG(200, 150)));
         }},
        {"view angle -45", 5, 0,
         [](auto& t) {
             t.Send(CHM_SETVIEWANGLE, 0, 315);
             return t.Send(CHM_SETVIEWANGLE, 0, -45);
         },
         0, 2, [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->ViewPosition, 0); }},
        {"view angle 90 with a moving origin", 5, CHF_MOVEORIGIN,
         [](auto& t) {
             t.Send(WM_SETREDRAW, 0);
             return t.Send(CHM_SETVIEWANGLE, 0, 90);
         },
         0, 1,
         // Position 2: column 1, row 4 of the 5 × 5 grid over 400 × 300.
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETORIGIN), static_cast<std::int32_t>(MAKELONG(80, 230))); }},
        {"view angle on the pie", 10, 0, [](auto& t) { return t.Send(CHM_SETVIEWANGLE, 0, 90); }, 0, 0,
         [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->ViewPosition, 0); }},
        {"view angle on a flat chart", 20, 0, [](auto& t) { return t.Send(CHM_SETVIEWANGLE, 0, 90); }, 0, 0,
         [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->ViewPosition, 0); }},
        {"exploding twice", 38, 0,
         [](auto& t) {
             t.Send(CHM_SETEXPLODED, 0, 1);
             return t.Send(CHM_SETEXPLODED, 0, 1);
         },
         0, 1,
         [](auto& t) {
             EXPECT_EQ(t.GetInt(CHM_GETEXPLODED, 0), 1);
             EXPECT_EQ(ChartOf(t.chart_)->Exploded[0], 3);
         }},
        {"exploding with pie style 2", 38, 0,
         [](auto& t) {
             t.Send(CHM_SETPIESTYLE, 0, 2);
             return t.Send(CHM_SETEXPLODED, 0, 1);
         },
         1, 1, [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETEXPLODED, 0), 0); }},
        {"pie style on a bar chart", 5, 0, [](auto& t) { return t.Send(CHM_SETPIESTYLE, 0, 1); }, 0, 0,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETPIESTYLE), 1); }},
        {"vary colours with three series", 5, 0, [](auto& t) { return t.Send(CHM_SETVARYCOLORS, 0, 1); }, 0, 0,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETVARYCOLORS), 1); }},
        {"no data cleared", 28, 0,
         [](auto& t) {
             t.Send(CHM_SETNODATA, 0, 17);
             t.Send(CHM_CLEARNODATA);
             return t.Send(CHM_GETNODATA, 0, reinterpret_cast<LPARAM>(&t.scratch_));
         },
         1, 2, [](auto& t) { EXPECT_EQ(t.scratch_, 0); }},
        {"no data set", 28, 0, [](auto& t) { return t.Send(CHM_SETNODATA, 0, -5); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETNODATA), -5); }},
        {"chart type 12", 5, 0, [](auto& t) { return t.Send(CHM_SETCHARTTYPE, 0, 12); }, 1, 0,
         [](auto& t) {
             ChartDefinition d;
             t.SendPtr(CHM_GETDEFINITION, 0, &d);
             EXPECT_EQ(d.ChartType, 5);
         }},
        {"chart type 9 in strip mode", 20, CHF_STRIP, [](auto& t) { return t.Send(CHM_SETCHARTTYPE, 0, 9); }, 1, 0,
         nullptr},
        {"chart type 20", 5, 0, [](auto& t) { return t.Send(CHM_SETCHARTTYPE, 0, 20); }, 0, 1,
         // No rows: the data do not suffice, so nothing is drawn but the window was updated.
         [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->Degradation, 3); }},
        {"wall colour without filled panels", 5, 0, [](auto& t) { return t.Send(CHM_SETWALLCOLOR, 0, 0x00FF00); },
         kChartNotInStyle, 1, [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->WallColor, 0x00FF00u); }},
        {"plot panel colour without filled panels", 5, 0, [](auto& t) { return t.Send(CHM_SETPANELCOLOR, 1, 0xFF); },
         kChartNotInStyle, 0, [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETPANELCOLOR, 1), 0xFFFFFF); }},
        {"legend panel colour", 5, 0, [](auto& t) { return t.Send(CHM_SETPANELCOLOR, 2, 0xFF); }, 0, 1,
         [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETLEGENDCOLOR), 0xFF); }},
        {"plot shadow with filled panels", 5, CHF_FILLPANELS, [](auto& t) { return t.Send(CHM_SETSHADOWCOLOR, 1, 0x80); },
         0, 1, [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETSHADOWCOLOR, 1), 0x80); }},
        {"redraw off holds repaints", 5, 0,
         [](auto& t) {
             t.Send(WM_SETREDRAW, 0);
             t.Send(CHM_SETBKCOLOR, 0, 0x10);
             return t.Send(CHM_SETTEXTCOLOR, 0, 0x20);
         },
         0, 0, [](auto& t) { EXPECT_EQ(t.GetInt(CHM_GETTEXTCOLOR), 0x20); }},
        {"redraw on repaints", 5, 0,
         [](auto& t) {
             t.Send(WM_SETREDRAW, 0);
             return t.Send(WM_SETREDRAW, 1);
         },
         0, 1, nullptr},
        {"a refused chart type switches redraw on", 5, 0,
         [](auto& t) {
             t.Send(WM_SETREDRAW, 0);
             return t.Send(CHM_SETCHARTTYPE, 0, 50);
         },
         1, 0, [](auto& t) { EXPECT_EQ(ChartOf(t.chart_)->Redraw, 1); }},
        {"legend position 4", 5, 0, [](auto& t) { return t.Send(CHM_SETLEGENDPOS, 0, 4); }, 1, 0, nullptr},
        {"series pen from series 1", 5, 0, [](auto& t) { return t.Send(CHM_SETSERIESPEN, 1, MAKELPARAM(3, 1)); }, 0, 1,
         [](auto& t) {
             platform::gdi::PenInfo info;
             ASSERT_TRUE(platform::gdi::GetPenInfo(ChartOf(t.chart_)->SeriesStyles[2].LinePen, &info));
             EXPECT_EQ(info.width, 3);
             EXPECT_EQ(info.style, 1);
             ASSERT_TRUE(platform::gdi::GetPenInfo(ChartOf(t.chart_)->SeriesStyles[0].LinePen, &info));
             EXPECT_EQ(info.width, 2);
         }},
        {"pie labels with a distance", 38, 0,
         [](auto& t) {
             static const double distance = 0.75;
             return t.Send(CHM_SETPIELABELS, 3, reinterpret_cast<LPARAM>(&distance));
         },
         0, 1,
         [](auto& t) {
             EXPECT_EQ(t.GetInt(CHM_GETPIELABELS), 3);
             EXPECT_EQ(ChartOf(t.chart_)->PieLabelDistance, 0.75);
         }},
        {"an unhandled number goes to the default procedure", 5, 0, [](auto& t) { return t.Send(1063, 0, 0); }, 0, 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWindow();
        ChartDefinition d = IntDefinition(c.type, 3);
        d.Styles = c.styles;
        d.StripStoreBytes = 10000;
        ASSERT_EQ(Create(d), 0);
        const int before = Paints();
        EXPECT_EQ(c.act(*this), c.result);
        EXPECT_EQ(Paints() - before, c.repaints);
        if (c.check) c.check(*this);
        DestroyWindow(chart_);
    }
}

TEST_F(ChartMessagesTest, ValueRangesKeepTheLowHalvesForIntegers) {
    NewWindow();
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    ChartValueRange range;
    range.Min = ChartNumber::FromDouble(-1.5);  // an integer chart reads only the low half
    range.Max = ChartNumber::FromInt(250);
    ASSERT_EQ(SendPtr(CHM_SETVALUERANGE, 0, &range), 0);
    ChartValueRange back;
    std::memset(back.Min.bytes, 0xAB, 8);
    std::memset(back.Max.bytes, 0xAB, 8);
    ASSERT_EQ(SendPtr(CHM_GETVALUERANGE, 0, &back), 0);
    EXPECT_EQ(back.Min.AsInt(), range.Min.AsInt());
    EXPECT_EQ(back.Max.AsInt(), 250);
    EXPECT_EQ(back.Max.bytes[4], 0xAB) << "the high halves are not written";

    ChartDefinition d = IntDefinition(5, 2);
    d.ValueType = kValueDouble;
    ASSERT_EQ(Create(d), 0);
    range.Min = ChartNumber::FromDouble(-1.5);
    range.Max = ChartNumber::FromDouble(1e9);
    ASSERT_EQ(SendPtr(CHM_SETVALUERANGE, 0, &range), 0);
    ASSERT_EQ(SendPtr(CHM_GETVALUERANGE, 0, &back), 0);
    EXPECT_EQ(back.Min.AsDouble(), -1.5);
    EXPECT_EQ(back.Max.AsDouble(), 1e9);
}

TEST_F(ChartMessagesTest, FontsAreStoredWithEscapementZeroAndMeasured) {
    NewWindow();
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    platform::gdi::LOGFONT font;
    font.lfHeight = 30;
    font.lfEscapement = 900;
    font.SetFaceName("DejaVu Sans");
    const int before = ChartOf(chart_)->LabelLineHeight;
    ASSERT_EQ(SendPtr(CHM_SETFONT, 2, &font), 0);
    platform::gdi::LOGFONT back;
    ASSERT_EQ(SendPtr(CHM_GETFONT, 2, &back), 0);
    EXPECT_EQ(back.lfEscapement, 0);
    EXPECT_EQ(back.lfHeight, 30);
    EXPECT_GT(ChartOf(chart_)->LabelLineHeight, before);
    EXPECT_EQ(SendPtr(CHM_SETFONT, 3, &font), 1);
    EXPECT_EQ(SendPtr(CHM_GETFONT, 3, &back), 1);
}

TEST_F(ChartMessagesTest, AnimationRunsOnTimer100EveryTwoSeconds) {
    NewWindow();
    ASSERT_EQ(Create(IntDefinition(5, 2)), 0);
    ASSERT_EQ(Send(CHM_ANIMATE), 0);
    const auto timers = host_.Timers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].second, 100u);
    EXPECT_EQ(ChartOf(chart_)->AnimationRunning, 1);
    EXPECT_EQ(ChartOf(chart_)->AnimationPosition, 1) << "from view position 0 the turn starts at 1";
    // A new chart type stops the turn.
    ASSERT_EQ(Send(CHM_SETCHARTTYPE, 0, 6), 0);
    EXPECT_EQ(ChartOf(chart_)->AnimationRunning, 0);
    EXPECT_TRUE(host_.Timers().empty());

    ChartDefinition host_clock = IntDefinition(5, 2);
    host_clock.HostClock = 1;
    ASSERT_EQ(Create(host_clock), 0);
    ASSERT_EQ(Send(CHM_ANIMATE), 0);
    EXPECT_TRUE(host_.Timers().empty()) << "the host drives it";
    EXPECT_EQ(ChartOf(chart_)->AnimationRunning, 1);

    ChartDefinition filled = IntDefinition(5, 2);
    filled.Styles = CHF_FILLPANELS;
    ASSERT_EQ(Create(filled), 0);
    ASSERT_EQ(Send(CHM_ANIMATE), 0);
    EXPECT_EQ(ChartOf(chart_)->AnimationRunning, 0) << "filled panels do not turn";
}

}  // namespace
}  // namespace controls::testing
