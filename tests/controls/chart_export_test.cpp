// The chart as a picture and as a printed table: the clipboard copy against the window's own
// picture, drawing into a host's scaled device context, and the rows printed to PDF page by page
// (read back with pdftotext and pdfinfo), with the job's abort check.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/pdf_surface.h"
#include "platform/process/captured_run.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_paint_fixture.h"
#include "tests/support/temp_dir.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

std::vector<std::uint8_t> PixelsOf(const gdi::ImageSurface& image) {
    gdi::Rect all{0, 0, image.Width(), image.Height()};
    return image.CopyRgb(&all);
}

// The box of the pixels that are not white.
gdi::Rect InkBox(const gdi::ImageSurface& image) {
    gdi::Rect box{image.Width(), image.Height(), -1, -1};
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.GetPixel(x, y) != gdi::Rgb(255, 255, 255)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// The standard output of a program run without a shell; empty when it cannot run or fails.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
    std::string out;
    return platform::process::RunCaptured(program, args, &out) == 0 ? out : std::string();
}

// The page count pdfinfo reads; -1 when it cannot.
int PageCount(const std::string& path) {
    const std::string info = Output("pdfinfo", {path});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class ChartExportTest : public ChartPaintTest {};

TEST_F(ChartExportTest, CopyPutsTheChartsPictureOnTheClipboard) {
    MakeChart(26, 400, 300);
    RepaintChart(chart_);
    EXPECT_EQ(Send(WM_COPY), 0);
    ASSERT_TRUE(host_.Fake().HasBitmap());
    ASSERT_TRUE(OpenClipboard(parent_));
    const HBITMAP bitmap = GetClipboardBitmap();
    ASSERT_TRUE(bitmap);
    gdi::ImageSurface copy(400, 300);
    {
        auto from = gdi::CreateCompatibleDC(nullptr);
        const gdi::Bitmap old = from->Select(bitmap);
        copy.BeginPaint().BitBlt(0, 0, 400, 300, *from, 0, 0);
        copy.EndPaint();
        from->Select(old);
    }
    CloseClipboard();
    EXPECT_EQ(PixelsOf(copy), PixelsOf(*WindowBackBuffer(chart_)));
}

TEST_F(ChartExportTest, ACopyThatCannotReachTheClipboardAnswersThree) {
    MakeChart(26, 400, 300);
    ASSERT_TRUE(OpenClipboard(parent_));  // held by another window
    EXPECT_EQ(Send(WM_COPY), 3);
    CloseClipboard();
    EXPECT_FALSE(host_.Fake().HasBitmap());
    EXPECT_EQ(Send(WM_COPY), 0) << "and works once the clipboard is free";
}

TEST_F(ChartExportTest, DrawToDcScalesByTheHostsViewportAndKeepsTheFontMeasurements) {
    MakeChart(26, 400, 300);
    ChartState& s = State();
    const std::int32_t before[6] = {s.TitleCharWidth, s.TitleLineHeight, s.AxisTitleCharWidth,
                                    s.AxisTitleLineHeight, s.LabelCharWidth, s.LabelLineHeight};
    gdi::ImageSurface full(400, 300);
    ASSERT_EQ(Send(CHM_DRAWTODC, reinterpret_cast<WPARAM>(&full.BeginPaint())), 0);
    full.EndPaint();

    gdi::ImageSurface half(400, 300);
    HDC dc = &half.BeginPaint();
    dc->SetMapMode(gdi::MM_ANISOTROPIC);
    dc->SetViewportExt(200, 150);
    ASSERT_EQ(Send(CHM_DRAWTODC, reinterpret_cast<WPARAM>(dc)), 0);
    EXPECT_EQ(dc->GetWindowExt(), (gdi::Size{1, 1})) << "the device context's state comes back";
    half.EndPaint();
    const std::int32_t after[6] = {s.TitleCharWidth, s.TitleLineHeight, s.AxisTitleCharWidth,
                                   s.AxisTitleLineHeight, s.LabelCharWidth, s.LabelLineHeight};
    EXPECT_TRUE(std::equal(before, before + 6, after));

    const gdi::Rect big = InkBox(full), small = InkBox(half);
    EXPECT_LE(small.right, 201);
    EXPECT_LE(small.bottom, 151);
    EXPECT_NEAR(small.left, big.left / 2.0, 2);
    EXPECT_NEAR(small.top, big.top / 2.0, 2);
    EXPECT_NEAR(small.right, big.right / 2.0, 3);
    EXPECT_NEAR(small.bottom, big.bottom / 2.0, 3);
    half.WritePng(ChartArtifactDir() + "/draw_to_dc_half.png");
}

// ---- Printing ----

class ChartPrintTest : public ChartPaintTest {
public:
    void MakePrintable(int rows, int series = 2) {
        ChartDefinition d = PaintDefinition(26, series);
        MakeChart(d, 400, 300, rows);
        char title[kChartTextSize] = "Traffic";
        SendPtr(CHM_SETTITLE, 0, title);
        char axis[kChartTextSize] = "Hosts";
        SendPtr(CHM_SETAXISTITLE, 0, axis);
    }
    // The host's choice of printer font: 12-point Arial at the printer's 600 units per inch.
    static void UseTwelvePoints(gdi::PdfSurface& pdf) {
        gdi::LOGFONT font;
        font.lfHeight = -100;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
        pdf.dc().Select(gdi::CreateFontIndirect(font));
    }
    LRESULT Print(gdi::PdfSurface& pdf) { return Send(CHM_PRINTDATA, reinterpret_cast<WPARAM>(&pdf.dc())); }

    test_support::TempDir dir{"vtl-chart-print"};
    std::string path = dir.Join("table.pdf");
};

TEST_F(ChartPrintTest, OneRowPrintsOnePageOfThreeColumnsWithItsFooter) {
    MakePrintable(1);
    {
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        UseTwelvePoints(pdf);
        EXPECT_EQ(Print(pdf), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string text = Output("pdftotext", {"-layout", path, "-"});
    ASSERT_FALSE(text.empty()) << "pdftotext is needed";
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos) << text;
    EXPECT_EQ(PageCount(path), 1);

    // The header's words stand in the middle of three equal columns across the table.
    const std::string boxes = Output("pdftotext", {"-bbox", path, "-"});
    std::map<std::string, std::pair<double, double>> across;
    std::istringstream in(boxes);
    std::string line;
    while (std::getline(in, line)) {
        double x0, y0, x1, y1;
        char word[64];
        if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%63[^<]", &x0, &y0, &x1,
                        &y1, word) == 5)
            across.emplace(word, std::make_pair(x0, x1));
    }
    std::map<std::string, double> centre;
    for (const auto& [word, span] : across) centre[word] = (span.first + span.second) / 2;
    gdi::PdfSurface probe(dir.Join("probe.pdf"), gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
    UseTwelvePoints(probe);
    gdi::TEXTMETRIC tm;
    ASSERT_TRUE(probe.dc().GetTextMetrics(&tm));
    const double points = 72.0 / 600;  // device units of the PDF printer to points
    const int width = (probe.dc().GetDeviceCaps(gdi::HORZRES) - 2 * tm.tmHeight) / 3;
    const char* header[3] = {"Hosts", "North", "South"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(centre.count(header[i])) << header[i] << "\n" << boxes;
        EXPECT_NEAR(centre[header[i]], (tm.tmHeight + (i + 0.5) * width) * points, 3) << header[i];
    }
    EXPECT_TRUE(centre.count("r0")) << "the row's label";

    // The footer: the title, five blanks, then the page.
    gdi::Size blank;
    ASSERT_TRUE(probe.dc().GetTextExtentPoint32(" ", &blank));
    ASSERT_TRUE(across.count("Traffic") && across.count("Page"));
    EXPECT_NEAR(across["Page"].first - across["Traffic"].second, 5 * blank.cx * points, 1.0);
}

TEST_F(ChartPrintTest, AHundredRowsPrintThePagesOfTheFormula) {
    MakePrintable(100);
    gdi::TEXTMETRIC tm;
    int pages;
    {
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        UseTwelvePoints(pdf);
        ASSERT_TRUE(pdf.dc().GetTextMetrics(&tm));
        const int ch = tm.tmHeight;
        const int area_height = pdf.dc().GetDeviceCaps(gdi::VERTRES) - ch - ch * 3 / 2 - ch;
        const int line = (tm.tmHeight + tm.tmExternalLeading) * 10 / 9;
        const int rows_per_page = ((area_height - line * 3 / 2) - line) / line;
        pages = (100 + rows_per_page - 1) / rows_per_page;
        ASSERT_GT(pages, 1) << rows_per_page;
        EXPECT_EQ(Print(pdf), 0);
    }
    EXPECT_EQ(PageCount(path), pages);
    std::filesystem::copy_file(path, ChartArtifactDir() + "/print_table.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string text = Output("pdftotext", {"-layout", path, "-"});
    EXPECT_NE(text.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("r99"), std::string::npos);
}

TEST_F(ChartPrintTest, NothingToPrintATinyPageAndEscapeLeaveNoDocument) {
    {
        MakePrintable(0);
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        EXPECT_EQ(Print(pdf), 1) << "no rows";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        MakePrintable(3);
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        gdi::LOGFONT huge;
        huge.lfHeight = 4000;  // a line taller than a third of the page
        pdf.dc().Select(gdi::CreateFontIndirect(huge));
        EXPECT_EQ(Print(pdf), 1) << "a page too small for one row";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        MakePrintable(3);
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        // Input that arrives while the job runs: the job takes it, and Escape ends the job.
        PostMessage(chart_, WM_KEYDOWN, 'A', 0);
        PostMessage(chart_, WM_KEYDOWN, VK_ESCAPE, 0);
        test_support::RecordedMessages().clear();
        EXPECT_EQ(Print(pdf), 1) << "Escape";
        EXPECT_TRUE(test_support::MessagesOf(parent_).empty()) << "the chart never saw the keys";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ChartPrintTest, TheJobServesPaintsAndKeepsAQuitRequestForAfter) {
    MakePrintable(3);
    host_.RunUntilIdle();
    SetFocus(chart_);
    InvalidateRect(parent_, nullptr, true);
    PostToGuiThread([] { PostQuitMessage(7); });
    PostToGuiThread([this] { host_.KeyDown('B'); });
    test_support::RecordedMessages().clear();
    {
        gdi::PdfSurface pdf(path, gdi::PaperSize::kA4, gdi::Orientation::kPortrait);
        EXPECT_EQ(Print(pdf), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    std::vector<UINT> seen;
    for (const auto& m : test_support::MessagesOf(parent_)) seen.push_back(m.message);
    EXPECT_EQ(seen, std::vector<UINT>{WM_PAINT}) << "the parent was painted; the key never arrived";
    int turns = 0;
    EXPECT_FALSE(RunLoopUntil([&] { return ++turns > 3; })) << "the quit request is still pending";
}

}  // namespace
}  // namespace controls::testing
