#pragma once
// An image surface: pixels in memory (opaque, 24 bits of colour per pixel), drawn on by the pixel
// rules of device_context.h. It is a window's back buffer, an off-screen report image and a test
// picture; it writes itself as PNG and its pixels are a bitmap object (for BitBlt and for the DIB
// conversion of dib.h).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/fs/error.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

class ImageSurface : public Surface {
public:
    // A white image of the size; pixels per inch as the screen's (96) unless given.
    ImageSurface(int width, int height, int dpi = 96);
    ~ImageSurface() override;

    // False when the size is below 1 or above 32767 pixels.
    bool IsValid() const;
    int Width() const;
    int Height() const;

    DeviceContext& BeginPaint() override;
    void EndPaint() override;
    // A further device context on the pixels, beside the one BeginPaint answers (a window's
    // GetDC while it paints, the source of a copy); it must end before the surface does.
    std::unique_ptr<DeviceContext> CreateDeviceContext() const;

    // The pixels as a bitmap object of the surface (deleted with it).
    Bitmap AsBitmap() const { return bitmap_; }
    COLORREF GetPixel(int x, int y) const;
    // The pixels of `area` (clipped to the image) as bytes red, green, blue, row after row, for a
    // toolkit that shows them; `area` is set to what was copied.
    std::vector<std::uint8_t> CopyRgb(Rect* area) const;
    std::vector<std::uint8_t> EncodePng() const;
    fs::Error WritePng(std::string_view path) const;

private:
    Bitmap bitmap_;
    std::shared_ptr<PixelImage> pixels_;
    int dpi_;
    std::unique_ptr<DeviceContext> dc_;
};

}  // namespace platform::gdi
