// The chart page of a web report (BreakBy 13): one row whose image cell points at main.jpg in
// the web server's document directory, and the chart of the run drawn there.

#include <cstdio>
#include <ctime>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "common/user_groups/engine_settings_file.h"
#include "engine/core/engine_settings.h"
#include "engine/core/setup_registry.h"
#include "engine/reports/chart_image.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_text_files.h"
#include "engine/reports/report_text_layout.h"
#include "engine/reports/report_writer.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

constexpr char kImageName[] = "main.jpg";
constexpr size_t kRootLimit = 255;
constexpr int32_t kDefaultWidth = 500;
constexpr int32_t kDefaultHeight = 300;

// The number that makes each image address new to a browser's cache: shared by every run of
// the engine's life, starting from a number drawn at its first use.
int NextImageNumber() {
    static std::mutex lock;
    static bool seeded = false;
    static int number = 0;
    const std::lock_guard hold(lock);
    if (!seeded) {
        std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
        number = static_cast<int>(generator() % 32768);
        seeded = true;
    }
    number = number == INT32_MAX ? 0 : number + 1;
    return number;
}

std::string SettingsFilePath() {
    const std::string& file = Settings().SettingsFile;
    return file.empty() ? std::string(user_groups::kEngineSettingsFile) : file;
}

// Draws the chart into a new file beside main.jpg and puts it in main.jpg's place at once, so a
// browser never reads an image half written. The picture is the web server's to serve, which
// runs under an account of its own.
void DrawChart(ReportQueryContext& context, const std::string& directory, int32_t width,
               int32_t height) {
    std::string drawn;
    if (!platform::fs::Succeeded(platform::fs::CreateTempFile(directory, "vtl", &drawn,
                                                             platform::fs::kReadableFileMode))) {
        return;
    }
    const int written = WriteChartImage(context, drawn, width, height);
    if (written == 0 || !platform::fs::Succeeded(platform::fs::MoveFile(
                            drawn, platform::fs::JoinPath(directory, kImageName), true))) {
        platform::fs::DeleteFile(drawn);
    }
}

}  // namespace

std::string GetWebServerRoot() {
    const platform::profile::Profile settings(SettingsFilePath());
    std::string root = settings.GetString("VTLDATA", "WebServerRoot", "");
    if (root.empty()) {
        SetupRegistry setup;
        if (setup.Open()) {
            if (const std::optional<std::string> apache = setup.String("ApachePath", kRootLimit);
                apache && !apache->empty()) {
                root = *apache + "/htdocs";
            }
        }
    }
    if (root.size() > kRootLimit) root.resize(kRootLimit);
    return root;
}

bool WriteChartPage(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    ReportRowsSeam().SendTimeline(context);

    std::string directory = GetWebServerRoot();
    if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) {
        directory.pop_back();
    }
    const int number = NextImageNumber();
    writer.WriteHeader(ReportFieldTexts{});
    if (directory.empty()) {
        writer.WriteLine("Unable to locate web server root directory. Please modify WebServerRoot "
                         "statement under section VTLDATA in " +
                         SettingsFilePath() + ".");
        return true;
    }

    ReportFieldTexts texts;
    char address[kFieldTextLimit + 1];
    std::snprintf(address, sizeof address, "/%s?%d", kImageName, number);
    SetField(texts, kFieldChart, address);
    writer.WriteRow(texts);
    writer.rows_written = 0;
    const int32_t width = writer.bar_width > 0 ? writer.bar_width : kDefaultWidth;
    const int32_t height =
        writer.chart_height > 0 ? static_cast<int32_t>(writer.chart_height) : kDefaultHeight;
    DrawChart(context, directory, width, height);
    return true;
}

}  // namespace engine
