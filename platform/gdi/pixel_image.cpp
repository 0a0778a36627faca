#include "platform/gdi/pixel_image.h"

#include <cairo.h>

#include <cstring>

namespace platform::gdi {

std::shared_ptr<PixelImage> PixelImage::Create(int width, int height, bool alpha) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto image = std::shared_ptr<PixelImage>(new PixelImage(surface, width, height, alpha));
    // Opaque black, with the unused byte of RGB24 set so that pixel words compare as colours.
    const std::uint32_t fill = 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image->Row(y);
        for (int x = 0; x < width; ++x) row[x] = alpha ? 0 : fill;
    }
    image->MarkDirty();
    return image;
}

std::shared_ptr<PixelImage> PixelImage::Adopt(cairo_surface_t* surface) {
    if (surface == nullptr) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<PixelImage>(new PixelImage(surface, cairo_image_surface_get_width(surface),
                                                      cairo_image_surface_get_height(surface),
                                                      format == CAIRO_FORMAT_ARGB32));
}

PixelImage::PixelImage(cairo_surface_t* surface, int width, int height, bool alpha)
    : surface_(surface), width_(width), height_(height), alpha_(alpha) {}

PixelImage::~PixelImage() { cairo_surface_destroy(surface_); }

std::uint32_t* PixelImage::Row(int y) {
    unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

const std::uint32_t* PixelImage::Row(int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

void PixelImage::Flush() const { cairo_surface_flush(surface_); }

void PixelImage::MarkDirty() { cairo_surface_mark_dirty(surface_); }

}  // namespace platform::gdi
