#pragma once
// Fonts through Pango: a LOGFONT's face, after one substitution table, sized so that its cell
// (positive height) or character (negative height) takes the asked number of device pixels, and
// the drawing of a line of text with Cairo on an image or a PDF page. Metrics are taken without
// hinting so that a text measures the same on every surface and at every angle.

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/device.h"

typedef struct _cairo cairo_t;

namespace platform::gdi {

// The family that draws a LOGFONT face: the face itself when it is installed; else its
// metric-compatible family from the substitution table when that is installed (Arial and
// Helvetica: Liberation Sans; Times New Roman: Liberation Serif; Courier New: Liberation Mono);
// else the default monospace family for fixed-pitch or modern fonts (the system-fixed font among
// them) and the default sans family for the others (DejaVu Sans Mono, DejaVu Sans).
std::string ResolveFontFamily(std::string_view face, std::uint8_t pitch_and_family);

class PangoDeviceFont : public DeviceFont {
public:
    // `default_char_height` is the character height in device pixels that a height of 0 gets.
    PangoDeviceFont(const LOGFONT& font, int device_height, int default_char_height);
    ~PangoDeviceFont() override;

    const TEXTMETRIC& Metrics() const override { return metrics_; }
    double TextWidth(std::string_view text) const override;
    std::string Describe() const override;

    // Draws one line with its reference point at the origin of `cr`'s current transformation,
    // turned by the escapement and aligned by the run's TA_ flags.
    void Draw(cairo_t* cr, const TextRun& run) const;

private:
    double WidthLocked(std::string_view text) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TEXTMETRIC metrics_;
};

}  // namespace platform::gdi
