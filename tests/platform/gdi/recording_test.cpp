// The recording surface writes a small drawing down in its stable text form.

#include <gtest/gtest.h>

#include "platform/gdi/device_context.h"
#include "platform/gdi/recording_surface.h"

namespace platform::gdi {
namespace {

TEST(GdiRecording, listing_of_a_small_drawing_matches_its_expected_text) {
    RecordingSurface surface(200, 100);
    const Pen dotted = CreatePen(PS_DOT, 1, Rgb(255, 0, 0));
    const Brush cross = CreateHatchBrush(HS_CROSS, Rgb(0, 0, 255));
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfEscapement = 900;
    lf.SetFaceName("Arial");
    const Font turned = CreateFontIndirect(lf);
    {
        DeviceContext& dc = surface.BeginPaint();
        dc.Select(dotted);
        dc.Select(cross);
        dc.SetWindowOrg(-10, -5);
        dc.Rectangle(0, 0, 50, 20);
        dc.MoveTo(0, 30);
        dc.LineTo(40, 30);
        dc.SetBkMode(TRANSPARENT);
        dc.SetROP2(R2_NOTXORPEN);
        dc.Pie(60, 0, 100, 40, 100, 20, 80, 0);
        dc.SetROP2(R2_COPYPEN);
        dc.IntersectClipRect(0, 0, 100, 50);
        dc.Select(turned);
        dc.SetTextColor(Rgb(0, 128, 0));
        dc.TextOut(5, 45, "Axis");
        dc.FillRect(Rect{0, 0, 10, 10}, Brush(GetStockObject(GRAY_BRUSH).Id()));
        const Point line[] = {{0, 0}, {5, 5}, {10, 0}};
        dc.Select(Pen(GetStockObject(NULL_PEN).Id()));
        dc.SetPolyFillMode(WINDING);
        dc.Polygon(line);
        surface.EndPaint();
    }
    EXPECT_EQ(surface.Listing(),
              "Rectangle L[0,0 50,20] D[10,5 60,25] pen=dot/1/#FF0000 brush=hatch-cross/#0000FF bk=opaque/#FFFFFF rop=copy\n"
              "LineTo L[0,30 40,30] D[10,35 50,35] pen=dot/1/#FF0000 bk=opaque/#FFFFFF rop=copy\n"
              "Pie L[60,0 100,40 100,20 80,0] D[70,5 110,45 110,25 90,5] pen=dot/1/#FF0000 brush=hatch-cross/#0000FF "
              "bk=transparent rop=notxor\n"
              "Clip (10,5,110,55)/1\n"
              "TextOut L[5,45] D[15,50] \"Axis\" font=Arial,-12,0,900 cell=12 colour=#008000 align=left,top "
              "bk=transparent clip=(10,5,110,55)/1\n"
              "FillRect L[0,0 10,10] D[10,5 20,15] brush=solid/#808080 bk=transparent clip=(10,5,110,55)/1\n"
              "Polygon L[0,0 5,5 10,0] D[10,5 15,10 20,5] fill=winding pen=null brush=hatch-cross/#0000FF "
              "bk=transparent rop=copy clip=(10,5,110,55)/1\n");
    for (GdiObject o : {GdiObject(dotted), GdiObject(cross), GdiObject(turned)}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiRecording, printing_calls_are_written_down_too) {
    RecordingSurface paper(4960, 7015, 600);
    DeviceContext& dc = paper.BeginPaint();
    EXPECT_GT(dc.StartDoc("Chart"), 0);
    EXPECT_GT(dc.StartPage(), 0);
    Rect band;
    EXPECT_EQ(dc.Escape(NEXTBAND, &band), 1);
    EXPECT_EQ(band, (Rect{0, 0, 4960, 7015}));
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    paper.EndPaint();
    EXPECT_EQ(paper.Listing(), "StartDoc \"Chart\"\nStartPage\nEndPage\nEndDoc\n");
}

}  // namespace
}  // namespace platform::gdi
