// The plan of a chart's axis texts gives texts up by its rule, in its order, until the rest can
// be read: category labels that meet each other are thinned to every second one, then a title
// that meets anything goes (one that may move sideways moves first), then a value label, then
// whatever still meets something; the legend and the title are obstacles; a stacked title goes
// as a whole. Drawn on the recording surface, whose font has characters 6 wide and 12 high.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/chart_labels.h"
#include "controls/chart_text_plan.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

namespace gdi = platform::gdi;
using Role = AxisTextRole;

constexpr unsigned kLeftLine = gdi::DT_SINGLELINE | gdi::DT_VCENTER;

class ChartTextPlanTest : public ChartPaintTest {
protected:
    // The texts that the plan draws, in order, after `add` filled it, within a 200 x 100 area.
    std::vector<std::string> Shown(const std::function<void(AxisTextPlan&)>& add) {
        std::vector<std::string> texts;
        for (const std::string& line : Drawn(add)) {
            const std::size_t open = line.find("] \"") + 3;
            texts.push_back(line.substr(open, line.find("\" font=") - open));
        }
        return texts;
    }
    // The TextOut lines of the plan's drawing.
    std::vector<std::string> Drawn(const std::function<void(AxisTextPlan&)>& add) {
        gdi::RecordingSurface surface(200, 100);
        HDC dc = &surface.BeginPaint();
        const gdi::Font font = gdi::CreateFontIndirect(State().LabelFont);
        const gdi::Font old = dc->Select(font);
        {
            AxisTextPlan plan(dc, State());
            add(plan);
            plan.Resolve(RECT{0, 0, 200, 100});
            plan.Draw();
        }
        dc->Select(old);
        ChartDeleteObject(font);
        surface.EndPaint();
        return LinesStarting(surface.Lines(), "TextOut");
    }
};

TEST_F(ChartTextPlanTest, TextsAreGivenUpByTheRuleInItsOrder) {
    MakeChart(25, 400, 300);
    struct Case {
        const char* name;
        std::function<void(AxisTextPlan&)> add;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"labels apart are all drawn",
         [](AxisTextPlan& p) {
             p.AddTextOut(Role::kCategoryLabel, 10, 80, "00:00", kInLabelFont, 0);
             p.AddTextOut(Role::kCategoryLabel, 50, 80, "01:00", kInLabelFont, 1);
             p.AddDrawText(Role::kValueLabel, RECT{0, 60, 30, 72}, "10", kLeftLine);
         },
         {"00:00", "01:00", "10"}},
        {"category labels 20 apart, 30 wide: every second one",
         [](AxisTextPlan& p) {
             for (int u = 0; u < 6; ++u) p.AddTextOut(Role::kCategoryLabel, 10 + 20 * u, 80, "0" + std::to_string(u) + ":00", kInLabelFont, u);
         },
         {"00:00", "02:00", "04:00"}},
        {"a title over a value label goes, before the label",
         [](AxisTextPlan& p) {
             p.AddDrawText(Role::kValueLabel, RECT{20, 30, 50, 42}, "20.00", kLeftLine);
             p.AddTextOut(Role::kTitle, 25, 60, "Bytes", 900);
         },
         {"20.00"}},
        {"the origin's value label gives way to the first category label",
         [](AxisTextPlan& p) {
             p.AddDrawText(Role::kValueLabel, RECT{10, 60, 40, 72}, "0.00", kLeftLine);
             p.AddTextOut(Role::kCategoryLabel, 30, 66, "00:00", kInLabelFont, 0);
             p.AddTextOut(Role::kCategoryLabel, 90, 66, "05:00", kInLabelFont, 5);
         },
         {"00:00", "05:00"}},
        {"a label beyond the area, and one cut by its rectangle",
         [](AxisTextPlan& p) {
             p.AddTextOut(Role::kCategoryLabel, 180, 80, "09:00", kInLabelFont, 9);
             p.AddDrawText(Role::kValueLabel, RECT{0, 0, 12, 12}, "40.00", kLeftLine);
             p.AddTextOut(Role::kCategoryLabel, 100, 80, "05:00", kInLabelFont, 5);
         },
         {"05:00"}},
        {"a stacked title goes as a whole",
         [](AxisTextPlan& p) {
             const int group = p.NewGroup();
             for (int i = 0; i < 4; ++i)
                 p.AddDrawText(Role::kTitle, RECT{0, 13 * i, 8, 13 * i + 12}, std::string(1, "Hour"[i]), kLeftLine | gdi::DT_CENTER, 0, group);
             p.AddDrawText(Role::kValueLabel, RECT{4, 40, 34, 52}, "10", kLeftLine);
         },
         {"10"}},
        {"a movable title steps aside until it is clear",
         [](AxisTextPlan& p) {
             p.AddTextOut(Role::kCategoryLabel, 100, 40, "00:00", kInLabelFont, 0);
             p.AddMovableTitle(110, 40, "Hour", 0, -6, 8);
         },
         {"00:00", "Hour"}},
        {"nothing meets the legend or the title",
         [](AxisTextPlan& p) {
             p.AddObstacle(RECT{150, 10, 200, 50});
             p.AddTextOut(Role::kCategoryLabel, 140, 20, "03:00", kInLabelFont, 3);
             p.AddTextOut(Role::kCategoryLabel, 40, 20, "01:00", kInLabelFont, 1);
         },
         {"01:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.add), c.shown);
    }
}

TEST_F(ChartTextPlanTest, AMovedTitleIsDrawnWhereItWasClear) {
    MakeChart(25, 400, 300);
    const auto lines = Drawn([](AxisTextPlan& p) {
        p.AddTextOut(Role::kCategoryLabel, 100, 40, "00:00");
        p.AddMovableTitle(110, 40, "Hour", 0, -6, 8);
    });
    // Four characters (24) clear of the label at 100: six steps of 6 from 110.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("TextOut L[74,40] D[74,40] \"Hour\"", 0), 0u) << lines[1];
}

}  // namespace
}  // namespace controls::testing
