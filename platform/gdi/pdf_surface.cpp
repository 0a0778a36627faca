#include "platform/gdi/pdf_surface.h"

#include <utility>

#include "platform/gdi/pdf_device.h"

namespace platform::gdi {

namespace {

// The paper in inches: A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
void PaperInches(PaperSize paper, Orientation orientation, double* width, double* height) {
    *width = paper == PaperSize::kA4 ? 210 / 25.4 : 8.5;
    *height = paper == PaperSize::kA4 ? 297 / 25.4 : 11.0;
    if (orientation == Orientation::kLandscape) std::swap(*width, *height);
}

}  // namespace

Size PdfSurface::PageSize(PaperSize paper, Orientation orientation) {
    double width = 0;
    double height = 0;
    PaperInches(paper, orientation, &width, &height);
    return Size{static_cast<int>(width * PdfDevice::kDotsPerInch), static_cast<int>(height * PdfDevice::kDotsPerInch)};
}

PdfSurface::PdfSurface(std::string path, PaperSize paper, Orientation orientation) {
    double width = 0;
    double height = 0;
    PaperInches(paper, orientation, &width, &height);
    const Size page = PageSize(paper, orientation);
    dc_ = std::make_unique<DeviceContext>(
        std::make_shared<PdfDevice>(std::move(path), page.cx, page.cy, width * 72, height * 72), false);
}

PdfSurface::~PdfSurface() = default;

}  // namespace platform::gdi
