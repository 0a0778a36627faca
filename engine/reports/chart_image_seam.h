#pragma once
// Where the chart page of a web report meets the drawing of its image. The chart page decides
// where the image goes and how large it is; the call in force draws the run's chart there. The
// default is WriteChartImage (chart_image.h). The call can be replaced (tests).

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct ReportQueryContext;

struct ChartImageCalls {
    // WriteChartImage (run, JPEG path, width, height) -> 1 when the image was written to the
    // path, 0 otherwise.
    std::function<int(ReportQueryContext& context, const std::string& jpeg_path, int32_t width,
                      int32_t height)>
        WriteChartImage;
};

ChartImageCalls& ChartImageSeam();
ChartImageCalls DefaultChartImageCalls();

}  // namespace engine
