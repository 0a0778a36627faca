#include "engine/reports/chart_image_seam.h"

#include "engine/reports/chart_image.h"

namespace engine {

ChartImageCalls DefaultChartImageCalls() {
    ChartImageCalls calls;
    calls.WriteChartImage = WriteChartImage;
    return calls;
}

ChartImageCalls& ChartImageSeam() {
    static ChartImageCalls calls = DefaultChartImageCalls();
    return calls;
}

}  // namespace engine
