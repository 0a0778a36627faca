#include "engine/names/capture_side_seam.h"

#include "engine/capture/capture_source.h"
#include "engine/core/engine_settings.h"
#include "engine/decode/decoder_state.h"

namespace engine {

CaptureSideCalls DefaultCaptureSideCalls() {
    CaptureSideCalls c;
    c.CaptureRunning = [] { return TheCaptureSource().IsOpen(); };
    c.WriteFrame = [](std::span<const uint8_t> frame) { return TheCaptureSource().Write(frame); };
    c.AdapterAddress = []() -> std::optional<std::array<uint8_t, 6>> {
        return TheCaptureSource().AdapterAddress();
    };
    c.SetOwnHardwareAddress = [](const std::array<uint8_t, 6>& a) {
        SharedDecoderState().SetAdapterHardwareAddress(a);
    };
    c.OwnHardwareAddress = [] { return SharedDecoderState().OwnHardwareAddress(); };
    c.Medium = [] { return Settings().Medium; };
    return c;
}

CaptureSideCalls& CaptureSideSeam() {
    static CaptureSideCalls calls = DefaultCaptureSideCalls();
    return calls;
}

}  // namespace engine
