#include "engine/capture/capture_source_seam.h"

#include "engine/capture/capture_source.h"
#include "engine/capture/transport_source.h"

namespace engine {

CaptureSourceCalls DefaultCaptureSourceCalls() {
    return CaptureSourceCalls{
        [] { return TheCaptureSource().Open(); },
        [] { TheCaptureSource().Close(); },
        [](CaptureChannel& channel) { return OpenTransport(channel); }};
}

CaptureSourceCalls& CaptureSourceSeam() {
    static CaptureSourceCalls calls = DefaultCaptureSourceCalls();
    return calls;
}

}  // namespace engine
