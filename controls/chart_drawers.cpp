// The table of drawers PaintChart calls through.

#include "controls/chart_drawers.h"

namespace controls {

ChartDrawers& ChartDrawerTable() {
    static ChartDrawers table;
    return table;
}

}  // namespace controls
