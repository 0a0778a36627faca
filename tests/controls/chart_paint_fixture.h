#pragma once
// A chart to paint on the recording surface (whose font has fixed metrics) or on an image: three
// series "North", "South" and "East", ten rows in view, value labels 0 to 40 in steps of 10.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/chart_drawers.h"
#include "controls/chart_paint.h"
#include "controls/chart_window.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/recording_surface.h"
#include "tests/controls/chart_fixture.h"

namespace controls::testing {

class ChartPaintTest : public ChartTest {
public:
    ~ChartPaintTest() override;

    // The definition MakeChart starts from.
    ChartDefinition PaintDefinition(int type, int series = 3);
    // A window of the size with the chart of `definition` and `rows` rows: row r has X r, label
    // "r<r>" and the values `values(r, s)`.
    void MakeChart(const ChartDefinition& definition, int width, int height, int rows = 10);
    void MakeChart(int type, int width, int height, int rows = 10) { MakeChart(PaintDefinition(type), width, height, rows); }
    // A chart dressed as the console shows it (double values, the origin following the view, the
    // value title turned, seen from 315 degrees, a framed legend on the right with a shadow, the
    // title "Traffic by hour") or plainly (integer values, stacked titles, the legend where the
    // chart puts it); both with the axis titles "Bytes" and "Hour", rows "00:00" to "09:00" whose
    // series rise, stay and fall, the grid, and the pies' labels with a slice moved out. Types 40
    // and 41 get a fourth series.
    void MakeDressedChart(int type, int width, int height, bool console);
    ChartState& State() { return *ChartOf(chart_); }
    // The measurements that the recording surface's font gives: Arial 12 is 6 wide and 13 per
    // line, Arial 16 bold 8 and 18.
    void UseRecordingMetrics();
    // Runs the layout on a recording surface of the window's size, from level 0, with the
    // degradation adjustment of the paint.
    void Layout();
    // One paint on a recording surface of the window's size: its listing.
    std::vector<std::string> PaintRecorded();

    // What the data step of one paint (the chart type's drawer after the paint's layout, with
    // the paint's window origin) wrote down.
    std::vector<std::string> DataRecorded();
    // The data drawer of one paint drawn alone on a white image of the window's size, with the
    // paint's window origin and without its clip.
    std::unique_ptr<platform::gdi::ImageSurface> DataImage();
    // One paint on an image, saved as <name>.png among the chart pictures; false when it cannot
    // be written.
    bool SaveChartPicture(const std::string& name);

    std::function<std::int32_t(int, int)> values = [](int r, int s) { return 10 * (r % 4) + 5 * s + 5; };
    const char* label_format = "r%d";
    int width_ = 0;
    int height_ = 0;
    bool hold_paints_ = false;  // MakeChart turns the window's redraw off
};

// "brush=solid/#RRGGBB" and "pen=solid/1/#RRGGBB" as the recording surface writes them.
std::string SolidBrush(COLORREF colour);
std::string SolidPen(COLORREF colour, int width = 1);

// Lines of a listing that start with `prefix`.
std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& prefix);
// The folder of the chart pictures in the build tree (build/<preset>/artifacts/controls).
std::string ChartArtifactDir();

}  // namespace controls::testing
