#pragma once
// The pixels of a bitmap or image surface: a Cairo image surface of 32-bit words, opaque
// (RGB24) or with alpha (ARGB32, for icons and images read with transparency).

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

class PixelImage {
public:
    // Null when the size is below 1 or above 32767, or Cairo cannot make the surface.
    static std::shared_ptr<PixelImage> Create(int width, int height, bool alpha);
    // Takes ownership of an image surface of format RGB24 or ARGB32.
    static std::shared_ptr<PixelImage> Adopt(cairo_surface_t* surface);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasAlpha() const { return alpha_; }
    cairo_surface_t* Surface() const { return surface_; }

    // Direct access to the words of a row; call Flush before reading or writing them after
    // Cairo drew, and MarkDirty after writing them.
    std::uint32_t* Row(int y);
    const std::uint32_t* Row(int y) const;
    void Flush() const;
    void MarkDirty();

private:
    PixelImage(cairo_surface_t* surface, int width, int height, bool alpha);
    cairo_surface_t* surface_;
    int width_;
    int height_;
    bool alpha_;
};

}  // namespace platform::gdi
