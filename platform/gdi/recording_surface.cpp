#include "platform/gdi/recording_surface.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {

namespace {

class FixedMetricFont : public DeviceFont {
public:
    explicit FixedMetricFont(int device_height) {
        const int h = device_height == 0 ? 16 : std::max(1, std::abs(device_height));
        metrics_.tmHeight = h;
        metrics_.tmAscent = h - h / 4;
        metrics_.tmDescent = h / 4;
        metrics_.tmInternalLeading = 0;
        metrics_.tmExternalLeading = h / 8;
        metrics_.tmAveCharWidth = std::max(1, h / 2);
        metrics_.tmMaxCharWidth = metrics_.tmAveCharWidth;
        metrics_.tmWeight = FW_NORMAL;
    }
    const TEXTMETRIC& Metrics() const override { return metrics_; }
    double TextWidth(std::string_view text) const override {
        return static_cast<double>(text.size()) * metrics_.tmAveCharWidth;
    }
    std::string Describe() const override { return "fixed " + std::to_string(metrics_.tmHeight); }

private:
    TEXTMETRIC metrics_;
};

class RecordingDevice : public Device {
public:
    RecordingDevice(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}

    int Caps(int index) const override {
        switch (index) {
            case HORZRES: return width_;
            case VERTRES: return height_;
            case LOGPIXELSX:
            case LOGPIXELSY: return dpi_;
            case BITSPIXEL: return 24;
            case HORZSIZE: return width_ * 254 / (dpi_ * 10);
            case VERTSIZE: return height_ * 254 / (dpi_ * 10);
            default: return 0;
        }
    }
    std::shared_ptr<const DeviceFont> RealizeFont(const LOGFONT& font, int device_height) override {
        return std::make_shared<FixedMetricFont>(device_height);
    }
    void DrawShape(const Shape&, const DrawAttrs&) override {}
    void FillArea(const SpanSet&, const BrushAttrs&, COLORREF, int, int, const SpanSet*) override {}
    void DrawText(const TextRun&, const DeviceFont&) override {}
    void DrawImage(const Rect&, const PixelImage&, Point, bool, const SpanSet*) override {}

    int StartDoc(std::string_view) override {
        if (in_doc_) return SP_ERROR;
        in_doc_ = true;
        return 1;
    }
    int StartPage() override {
        if (!in_doc_ || in_page_) return SP_ERROR;
        in_page_ = true;
        return 1;
    }
    int EndPage() override {
        if (!in_page_) return SP_ERROR;
        in_page_ = false;
        return 1;
    }
    int EndDoc() override {
        if (!in_doc_) return SP_ERROR;
        in_doc_ = in_page_ = false;
        return 1;
    }
    int AbortDoc() override { return EndDoc(); }
    bool InPage() const override { return in_page_; }

private:
    int width_;
    int height_;
    int dpi_;
    bool in_doc_ = false;
    bool in_page_ = false;
};

}  // namespace

RecordingSurface::RecordingSurface(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}

RecordingSurface::~RecordingSurface() = default;

DeviceContext& RecordingSurface::BeginPaint() {
    dc_ = std::make_unique<DeviceContext>(std::make_shared<RecordingDevice>(width_, height_, dpi_), false,
                                        static_cast<Recorder*>(this));
    return *dc_;
}

void RecordingSurface::EndPaint() { dc_.reset(); }

std::string RecordingSurface::Listing() const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\n";
    return out;
}

}  // namespace platform::gdi
