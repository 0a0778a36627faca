#include "engine/capture/capture_source_seam.h"

#include "engine/capture/capture_messages.h"
#include "engine/capture/capture_source.h"
#include "engine/core/host_reports.h"

namespace engine {

CaptureSourceCalls DefaultCaptureSourceCalls() {
    return CaptureSourceCalls{
        [] { return TheCaptureSource().Open(); },
        [] { TheCaptureSource().Close(); },
        // No transport library is built yet: the engine runs as where it cannot be found.
        [](CaptureChannel&) {
            ReportError(kMsgTransportLibraryMissing, NotifyError);
            return false;
        }};
}

CaptureSourceCalls& CaptureSourceSeam() {
    static CaptureSourceCalls calls = DefaultCaptureSourceCalls();
    return calls;
}

}  // namespace engine
