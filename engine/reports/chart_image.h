#pragma once
// The picture of a chart page: the run's chart drawn off-screen in the report font and colour,
// saved as an 8-bit device-independent bitmap in a temporary "obs" file of the engine's
// temporary directory, and converted to JPEG by the JPEG library QJPG32. The library
// (libQJPG32.so, found beside the running program) is loaded for each conversion and released
// after it; load, conversion and release are serialised engine-wide, so that one run never
// releases the library while another converts with it.

#include <cstdint>
#include <mutex>
#include <string>

namespace platform::gdi {
class DeviceContext;
}

namespace engine {

struct ReportQueryContext;

// Fills a chart from the run and draws it over (0, 0, width, height) with [Preferences]
// ReportFont (a character cell of 12 when it is missing) and rgbReportText (0x800000 when
// missing) of the settings file. 1 drawn, 0 without a device context.
int DrawReportChart(ReportQueryContext& context, platform::gdi::DeviceContext* dc, int32_t width, int32_t height);

// Draws the run's chart at width x height into the JPEG file `jpeg_path`. 1 only when the JPEG
// file was written; 0 (and no JPEG file) when the image cannot be made, the library cannot be
// loaded, lacks its conversion or the conversion fails. The temporary bitmap file is deleted in
// every case.
int WriteChartImage(ReportQueryContext& context, const std::string& jpeg_path, int32_t width, int32_t height);

// The engine-wide lock that LoadJpegLibrary, the conversion and FreeJpegLibrary are called under.
std::mutex& JpegLibraryLock();
// 1 when the library is loaded (its two entry points looked up; either may be missing).
int LoadJpegLibrary();
void FreeJpegLibrary();

// The file the library is loaded from: libQJPG32.so beside the running program unless a test
// names another (a name without a slash is looked for beside the running program).
void SetJpegLibraryFile(const std::string& file);
std::string JpegLibraryFile();

}  // namespace engine
