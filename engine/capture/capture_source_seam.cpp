#include "engine/capture/capture_source_seam.h"

namespace engine {

// No capture source is built yet: the engine runs as one whose driver could not be opened.
CaptureSourceCalls DefaultCaptureSourceCalls() {
    return CaptureSourceCalls{[] { return false; }, [] {}};
}

CaptureSourceCalls& CaptureSourceSeam() {
    static CaptureSourceCalls calls = DefaultCaptureSourceCalls();
    return calls;
}

}  // namespace engine
