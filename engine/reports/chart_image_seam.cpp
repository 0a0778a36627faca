#include "engine/reports/chart_image_seam.h"

namespace engine {

ChartImageCalls DefaultChartImageCalls() {
    ChartImageCalls calls;
    calls.WriteChartImage = [](ReportQueryContext&, const std::string&, int32_t, int32_t) {
        return 0;
    };
    return calls;
}

ChartImageCalls& ChartImageSeam() {
    static ChartImageCalls calls = DefaultChartImageCalls();
    return calls;
}

}  // namespace engine
