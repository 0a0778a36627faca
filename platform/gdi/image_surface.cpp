#include "platform/gdi/image_surface.h"

#include <cairo.h>

#include <algorithm>

#include "platform/fs/file.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/object_table.h"
#include "platform/gdi/raster_device.h"

namespace platform::gdi {

namespace {

cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

ImageSurface::ImageSurface(int width, int height, int dpi) : pixels_(PixelImage::Create(width, height, false)), dpi_(dpi) {
    if (!pixels_) return;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels_->Row(y);
        for (int x = 0; x < width; ++x) row[x] = PixelOf(Rgb(255, 255, 255));
    }
    pixels_->MarkDirty();
    bitmap_ = CreateBitmapObject(pixels_);
}

ImageSurface::~ImageSurface() {
    dc_.reset();
    if (bitmap_) DeleteObject(bitmap_);
}

bool ImageSurface::IsValid() const { return pixels_ != nullptr; }
int ImageSurface::Width() const { return pixels_ ? pixels_->Width() : 0; }
int ImageSurface::Height() const { return pixels_ ? pixels_->Height() : 0; }

DeviceContext& ImageSurface::BeginPaint() {
    dc_ = std::make_unique<DeviceContext>(std::make_shared<RasterDevice>(pixels_, dpi_), false);
    return *dc_;
}

void ImageSurface::EndPaint() { dc_.reset(); }

std::unique_ptr<DeviceContext> ImageSurface::CreateDeviceContext() const {
    return std::make_unique<DeviceContext>(std::make_shared<RasterDevice>(pixels_, dpi_), false);
}

std::vector<std::uint8_t> ImageSurface::CopyRgb(Rect* area) const {
    std::vector<std::uint8_t> out;
    if (!pixels_) {
        *area = Rect{};
        return out;
    }
    area->left = std::max(area->left, 0);
    area->top = std::max(area->top, 0);
    area->right = std::min(area->right, pixels_->Width());
    area->bottom = std::min(area->bottom, pixels_->Height());
    if (area->IsEmpty()) {
        *area = Rect{};
        return out;
    }
    pixels_->Flush();
    out.reserve(static_cast<std::size_t>(area->Width()) * static_cast<std::size_t>(area->Height()) * 3);
    for (int y = area->top; y < area->bottom; ++y) {
        const std::uint32_t* row = pixels_->Row(y);
        for (int x = area->left; x < area->right; ++x) {
            out.push_back(static_cast<std::uint8_t>(row[x] >> 16));
            out.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            out.push_back(static_cast<std::uint8_t>(row[x]));
        }
    }
    return out;
}

COLORREF ImageSurface::GetPixel(int x, int y) const {
    if (!pixels_ || x < 0 || y < 0 || x >= pixels_->Width() || y >= pixels_->Height()) return DeviceContext::CLR_INVALID;
    pixels_->Flush();
    return ColourOfPixel(pixels_->Row(y)[x]);
}

std::vector<std::uint8_t> ImageSurface::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (!pixels_) return out;
    pixels_->Flush();
    if (cairo_surface_write_to_png_stream(pixels_->Surface(), AppendPngBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

fs::Error ImageSurface::WritePng(std::string_view path) const {
    const std::vector<std::uint8_t> bytes = EncodePng();
    if (bytes.empty()) return fs::Error::kInvalidParameter;
    fs::File file;
    fs::Error e = file.Open(path, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways);
    if (e != fs::Error::kSuccess) return e;
    std::size_t done = 0;
    e = file.Write(bytes.data(), bytes.size(), &done);
    if (e != fs::Error::kSuccess) return e;
    return done == bytes.size() ? fs::Error::kSuccess : fs::Error::kWriteFault;
}

}  // namespace platform::gdi
