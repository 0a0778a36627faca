#pragma once
// Where the engine's start and shutdown meet the capture source: opened once by the start-up
// thread, closed once by the shutdown. The calls in force can be replaced (tests); the defaults
// are what the engine has built.

#include <functional>

#include "engine/capture/capture_channel.h"

namespace engine {

struct CaptureSourceCalls {
    // true when capture runs
    std::function<bool()> OpenCaptureSource;
    std::function<void()> CloseCaptureSource;
    // The Windows 95 family's branch of the open: loads the transport library, opens it and fills
    // the channel with its read, write and close; reports its own failures and sets the local
    // address and the network the transport gives. true when capture runs.
    std::function<bool(CaptureChannel& channel)> OpenTransport;
};

CaptureSourceCalls& CaptureSourceSeam();
CaptureSourceCalls DefaultCaptureSourceCalls();

inline bool OpenCaptureSource() { return CaptureSourceSeam().OpenCaptureSource(); }
inline void CloseCaptureSource() { CaptureSourceSeam().CloseCaptureSource(); }

}  // namespace engine
