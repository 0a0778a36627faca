#include "engine/reports/chart_image.h"

#include <vector>

#include "common/user_groups/engine_settings_file.h"
#include "engine/core/engine_settings.h"
#include "engine/core/temp_directory.h"
#include "engine/reports/chart_bitmap.h"
#include "engine/reports/report_chart.h"
#include "platform/fs/file_system.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"
#include "platform/jpeg/qjpg32.h"
#include "platform/process/shared_library.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

namespace gdi = platform::gdi;
namespace fs = platform::fs;
namespace jpeg = platform::jpeg;

constexpr int32_t kDefaultFontHeight = 12;
constexpr int32_t kDefaultTextColour = 0x800000;

// The library's handle and entry points, shared by every report run of the engine and used
// only under JpegLibraryLock.
struct JpegLibrary {
    platform::process::SharedLibrary library;
    jpeg::BmpToJpegFunction bmp_to_jpeg = nullptr;
    jpeg::JpegToBmpFunction jpeg_to_bmp = nullptr;
    std::string file = jpeg::kLibraryFile;
};

JpegLibrary& TheJpegLibrary() {
    static JpegLibrary library;
    return library;
}

std::string SettingsFilePath() {
    const std::string& file = Settings().SettingsFile;
    return file.empty() ? std::string(user_groups::kEngineSettingsFile) : file;
}

}  // namespace

std::mutex& JpegLibraryLock() {
    static std::mutex lock;
    return lock;
}

int LoadJpegLibrary() {
    JpegLibrary& j = TheJpegLibrary();
    if (!j.library.Open(j.file)) return 0;
    j.bmp_to_jpeg = j.library.FindFunction<jpeg::BmpToJpegFunction>(jpeg::kBmpToJpegExport);
    j.jpeg_to_bmp = j.library.FindFunction<jpeg::JpegToBmpFunction>(jpeg::kJpegToBmpExport);
    return 1;
}

void FreeJpegLibrary() {
    JpegLibrary& j = TheJpegLibrary();
    j.bmp_to_jpeg = nullptr;
    j.jpeg_to_bmp = nullptr;
    j.library.Close();
}

void SetJpegLibraryFile(const std::string& file) {
    const std::lock_guard hold(JpegLibraryLock());
    TheJpegLibrary().file = file;
}

std::string JpegLibraryFile() {
    const std::lock_guard hold(JpegLibraryLock());
    return TheJpegLibrary().file;
}

int DrawReportChart(ReportQueryContext& context, gdi::DeviceContext* dc, int32_t width, int32_t height) {
    if (dc == nullptr) return 0;
    ReportChart chart;
    chart.Init();
    chart.FillFromReport(context);

    const platform::profile::Profile settings(SettingsFilePath());
    gdi::LOGFONT font;
    if (!gdi::ReadLogFont(settings, "Preferences", "ReportFont", &font)) {
        font = gdi::LOGFONT{};
        font.lfHeight = kDefaultFontHeight;
    }
    chart.text_colour =
        static_cast<gdi::COLORREF>(settings.GetInt("Preferences", "rgbReportText", kDefaultTextColour));
    const gdi::Font created = gdi::CreateFontIndirect(font);
    const gdi::Font old_font = dc->Select(created);
    const int old_mode = dc->SetBkMode(gdi::TRANSPARENT);

    chart.Draw(*dc, gdi::Rect{0, 0, width, height}, font);

    dc->SetBkMode(old_mode);
    dc->Select(old_font);
    gdi::DeleteObject(created);
    chart.Release();
    return 1;
}

int WriteChartImage(ReportQueryContext& context, const std::string& jpeg_path, int32_t width, int32_t height) {
    std::vector<std::uint8_t> block;
    {
        const gdi::ImageSurface surface(width, height);
        if (!surface.IsValid()) return 0;
        const std::unique_ptr<gdi::DeviceContext> dc = surface.CreateDeviceContext();
        if (!dc || DrawReportChart(context, dc.get(), width, height) == 0) return 0;
        block = BitmapToDib(dc.get(), surface.AsBitmap(), gdi::BI_RGB, 8);
    }
    if (block.empty()) return 0;

    std::string bitmap_file;
    if (!fs::Succeeded(fs::CreateTempFile(EngineTempDirectory(), "obs", &bitmap_file))) return 0;
    int written = 0;
    if (SaveDibFile(bitmap_file, block) != 0) {
        const std::lock_guard hold(JpegLibraryLock());
        const JpegLibrary& j = TheJpegLibrary();
        if (LoadJpegLibrary() != 0 && j.bmp_to_jpeg != nullptr) {
            written = j.bmp_to_jpeg(bitmap_file.c_str(), jpeg_path.c_str()) != 0 ? 1 : 0;
        }
        FreeJpegLibrary();
    }
    fs::DeleteFile(bitmap_file);
    return written;
}

}  // namespace engine
