#include "tests/platform/gdi/pixel_art.h"

#include <filesystem>

#include "platform/gdi/device_context.h"

namespace gdi_test {

std::string ArtifactDir() {
    const std::string dir = VANTREL_GDI_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void SaveArtifact(const platform::gdi::ImageSurface& surface, const std::string& name, int scale) {
    using namespace platform::gdi;
    ImageSurface big(surface.Width() * scale, surface.Height() * scale);
    DeviceContext& dc = big.BeginPaint();
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const Brush brush = CreateSolidBrush(surface.GetPixel(x, y));
            dc.FillRect(Rect{x * scale, y * scale, (x + 1) * scale, (y + 1) * scale}, brush);
            DeleteObject(brush);
        }
    }
    big.EndPaint();
    big.WritePng(ArtifactDir() + "/" + name + ".png");
}

}  // namespace gdi_test
