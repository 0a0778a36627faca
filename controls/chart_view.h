#pragma once
// The view angle's animation.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

// One step of the animation: the next view shown.
void ChartAnimationStep(HWND hwnd, ChartState& state);

}  // namespace controls
