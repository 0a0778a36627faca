#pragma once
// A PDF surface: the printer of the system. Its device context prints documents (StartDoc with
// a name, StartPage and EndPage for each page, EndDoc, or AbortDoc) on a chosen paper size at 600
// device units per inch; the band query answers the whole page once, and the abort procedure is
// asked between bands. The file appears only when a document ends well: a failed or aborted
// document leaves no file, not even a partial one.

#include <memory>
#include <string>

#include "platform/gdi/surface.h"

namespace platform::gdi {

enum class PaperSize { kA4, kLetter };
enum class Orientation { kPortrait, kLandscape };

class PdfSurface : public Surface {
public:
    PdfSurface(std::string path, PaperSize paper, Orientation orientation);
    ~PdfSurface() override;

    // The printer device context; it lives as long as the surface.
    DeviceContext& BeginPaint() override { return *dc_; }
    void EndPaint() override {}
    DeviceContext& dc() { return *dc_; }

    // The page in device units.
    static Size PageSize(PaperSize paper, Orientation orientation);

private:
    std::unique_ptr<DeviceContext> dc_;
};

}  // namespace platform::gdi
