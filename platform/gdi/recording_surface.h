#pragma once
// A recording surface for tests: its device context draws nothing and instead writes every call
// down, one line each, with the logical and device coordinates, the selected pen, brush and font,
// the text, the modes and the clip, in a stable text form (device_context_record.cpp) that a test
// compares with an expected listing. It also prints (documents and pages are written down).
//
// Its fonts have fixed metrics, so that layouts are tested without real fonts: for a device cell
// height h (a LOGFONT height h > 0, or -h for h < 0, or 16 for 0): ascent h - h / 4, descent
// h / 4, no internal leading, external leading h / 8, and every character h / 2 wide (at least 1).

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform::gdi {

class RecordingSurface : public Surface, private Recorder {
public:
    RecordingSurface(int width, int height, int dpi = 96);
    ~RecordingSurface() override;

    DeviceContext& BeginPaint() override;
    void EndPaint() override;

    // Every line written so far, each ending in a line feed.
    std::string Listing() const;
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    void Record(std::string line) override { lines_.push_back(std::move(line)); }

    int width_;
    int height_;
    int dpi_;
    std::vector<std::string> lines_;
    std::unique_ptr<DeviceContext> dc_;
};

}  // namespace platform::gdi
