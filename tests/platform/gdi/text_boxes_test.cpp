// The boxes of a recording's texts and the layout faults found among them: the checks that the
// chart layout tests rely on must find a text drawn over another, a text that leaves the picture
// and a text cut by its rectangle, and must let texts that only touch pass.

#include <gtest/gtest.h>

#include "platform/gdi/device_context.h"
#include "platform/gdi/recording_surface.h"
#include "tests/platform/gdi/text_boxes.h"

namespace platform::gdi {
namespace {

using test_support::RecordedTextBoxes;
using test_support::TextLayoutFaults;
using test_support::TextsCrossedByLines;

Font Arial12(int escapement) {
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfEscapement = escapement;
    lf.SetFaceName("Arial");
    return CreateFontIndirect(lf);
}

// Draws with the recording font (cells 12 high, characters 6 wide) and answers the listing.
template <typename Draw>
std::vector<std::string> Recorded(Draw draw) {
    RecordingSurface surface(200, 100);
    DeviceContext& dc = surface.BeginPaint();
    const Font flat = Arial12(0), turned = Arial12(900);
    draw(dc, flat, turned);
    surface.EndPaint();
    DeleteObject(flat);
    DeleteObject(turned);
    return surface.Lines();
}

TEST(GdiTextBoxes, boxes_follow_the_alignment_and_the_escapement) {
    const auto lines = Recorded([](DeviceContext& dc, Font flat, Font turned) {
        dc.Select(flat);
        dc.TextOut(10, 20, "abcd");
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(100, 50, "ab");
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.Select(turned);
        dc.TextOut(30, 90, "abc");
    });
    const auto boxes = RecordedTextBoxes(lines);
    ASSERT_EQ(boxes.size(), 3u);
    using Corners = std::array<std::array<double, 2>, 4>;
    EXPECT_EQ(boxes[0].corners, (Corners{{{10, 20}, {34, 20}, {34, 32}, {10, 32}}}));
    EXPECT_EQ(boxes[1].corners, (Corners{{{88, 38}, {100, 38}, {100, 50}, {88, 50}}}));
    // Turned by 90 degrees the text reads upwards from its point, its top to the left.
    const Corners turned{{{30, 90}, {30, 72}, {42, 72}, {42, 90}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(boxes[2].corners[i][0], turned[i][0], 1e-9);
        EXPECT_NEAR(boxes[2].corners[i][1], turned[i][1], 1e-9);
    }
}

TEST(GdiTextBoxes, faults_of_texts_over_texts_outside_the_picture_and_cut_by_their_rectangle) {
    struct Case {
        const char* name;
        void (*draw)(DeviceContext&, Font, Font);
        std::size_t faults;
        const char* fault;
    };
    const Case cases[] = {
        {"side by side and one under the other: only touching", [](DeviceContext& dc, Font flat, Font) {
             dc.Select(flat);
             dc.TextOut(0, 0, "ab");
             dc.TextOut(12, 0, "cd");
             dc.TextOut(0, 12, "ef");
         }, 0, ""},
        {"one pixel into the next text", [](DeviceContext& dc, Font flat, Font) {
             dc.Select(flat);
             dc.TextOut(0, 0, "ab");
             dc.TextOut(11, 0, "cd");
         }, 1, "\"ab\" at (0,0)-(12,12) meets \"cd\" at (11,0)-(23,12)"},
        {"a turned title over a label", [](DeviceContext& dc, Font flat, Font turned) {
             dc.Select(flat);
             dc.TextOut(20, 50, "20.00");
             dc.Select(turned);
             dc.TextOut(25, 70, "Bytes");
         }, 1, "meets \"Bytes\""},
        {"blank texts cover nothing, blanks at a text's ends neither", [](DeviceContext& dc, Font flat, Font) {
             dc.Select(flat);
             dc.TextOut(0, 0, "ab");
             dc.TextOut(0, 0, "  ");
             dc.TextOut(0, 12, "  cd ");  // shows from 12 to 24
             dc.TextOut(24, 12, "ef");
             dc.TextOut(0, 12, "gh");
         }, 0, ""},
        {"past the right edge", [](DeviceContext& dc, Font flat, Font) {
             dc.Select(flat);
             dc.TextOut(190, 0, "North");
         }, 1, "\"North\" at (190,0)-(220,12) leaves the picture"},
        {"wider than its rectangle", [](DeviceContext& dc, Font flat, Font) {
             dc.Select(flat);
             Rect rect{0, 0, 20, 12};
             dc.DrawText("South", &rect, DT_SINGLELINE | DT_LEFT);
         }, 1, "is cut by its clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto faults = TextLayoutFaults(Recorded(c.draw), Rect{0, 0, 200, 100});
        ASSERT_EQ(faults.size(), c.faults);
        if (c.faults > 0) {
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
}

TEST(GdiTextBoxes, lines_through_a_text_are_found_and_lines_along_its_edge_pass) {
    const auto lines = Recorded([](DeviceContext& dc, Font flat, Font) {
        dc.Select(flat);
        dc.TextOut(50, 20, "Total");  // 30 x 12 from (50, 20)
        dc.MoveTo(40, 20);            // along its top edge
        dc.LineTo(90, 20);
        dc.MoveTo(40, 32);            // along its bottom edge
        dc.LineTo(90, 32);
        const Point through[] = {{10, 10}, {60, 26}, {100, 26}};
        dc.Polyline(through);
    });
    const auto faults = TextsCrossedByLines(lines);
    ASSERT_EQ(faults.size(), 2u);  // both segments of the polyline enter the text
    EXPECT_NE(faults[0].find("\"Total\" at (50,20)-(80,32) is crossed by Polyline"), std::string::npos) << faults[0];
    // Asked to keep two pixels clear, the lines along the edges are too close as well.
    EXPECT_EQ(TextsCrossedByLines(lines, 2).size(), 4u);
}

}  // namespace
}  // namespace platform::gdi
