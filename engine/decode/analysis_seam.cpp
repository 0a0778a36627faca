#include "engine/decode/analysis_seam.h"

#include "engine/core/engine_state.h"
#include "platform/runtime/clock.h"

namespace engine {

// No decoder is built yet: the thread idles until the engine stops.
AnalysisCalls DefaultAnalysisCalls() {
    return AnalysisCalls{[](int) {
        StopEvent().Wait(platform::runtime::kInfinite);
        return 0;
    }};
}

AnalysisCalls& AnalysisSeam() {
    static AnalysisCalls calls = DefaultAnalysisCalls();
    return calls;
}

}  // namespace engine
