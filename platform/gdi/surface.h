#pragma once
// A surface: something a device context draws on. Painting is bracketed by BeginPaint and
// EndPaint; the device context BeginPaint answers starts in its default state and is valid
// until EndPaint. The ui core's window surface implements this interface over an image surface
// (its back buffer), so the drawing code never meets the GUI toolkit.

#include "platform/gdi/device_context.h"

namespace platform::gdi {

class Surface {
public:
    virtual ~Surface() = default;
    virtual DeviceContext& BeginPaint() = 0;
    virtual void EndPaint() = 0;
};

}  // namespace platform::gdi
