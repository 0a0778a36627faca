#pragma once
// Where the engine's start and shutdown meet the capture source: opened once by the start-up
// thread, closed once by the shutdown. The calls in force can be replaced (tests); the defaults
// are what the engine has built.

#include <functional>

namespace engine {

struct CaptureSourceCalls {
    // true when capture runs
    std::function<bool()> OpenCaptureSource;
    std::function<void()> CloseCaptureSource;
};

CaptureSourceCalls& CaptureSourceSeam();
CaptureSourceCalls DefaultCaptureSourceCalls();

inline bool OpenCaptureSource() { return CaptureSourceSeam().OpenCaptureSource(); }
inline void CloseCaptureSource() { CaptureSourceSeam().CloseCaptureSource(); }

}  // namespace engine
