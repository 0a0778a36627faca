// Printing to PDF: pages in twips through MM_ANISOTROPIC, paper sizes read back with pdfinfo,
// the band query, and documents that fail or are aborted leaving no file.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/pdf_surface.h"
#include "platform/gdi/recording_surface.h"
#include "tests/platform/gdi/pixel_art.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace platform::gdi {
namespace {

// The standard output of a program run without a shell; empty when it cannot run or fails.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

void UseTwips(DeviceContext& dc) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

// A frame from half an inch to an inch and a half, drawn in twips.
void DrawInchFrame(DeviceContext& dc) {
    UseTwips(dc);
    dc.Select(Brush(GetStockObject(NULL_BRUSH).Id()));
    dc.Rectangle(720, 720, 2160, 2160);
}

// A page of shapes and text in twips, as the console prints.
void DrawSamplePage(DeviceContext& dc, int page) {
    dc.SaveDC();
    UseTwips(dc);
    dc.SetWindowOrg(-480, -480);
    LOGFONT lf;
    lf.lfHeight = -12 * 20;  // 12 points
    lf.lfWeight = FW_BOLD;
    lf.SetFaceName("Arial");
    const Font title = CreateFontIndirect(lf);
    const Font old_font = dc.Select(title);
    Rect band{0, 0, 10000, 600};
    dc.DrawText("Traffic report, page " + std::to_string(page), &band, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const Brush red = CreateSolidBrush(Rgb(255, 0, 0));
    const Brush hatch = CreateHatchBrush(HS_DIAGCROSS, Rgb(0, 0, 255));
    const Brush old_brush = dc.Select(red);
    dc.Pie(0, 800, 3000, 3800, 3000, 2300, 1500, 800);
    dc.Select(hatch);
    dc.Rectangle(3600, 800, 6600, 3800);
    const Pen dashed = CreatePen(PS_DASH, 1, Rgb(0, 128, 0));
    const Pen old_pen = dc.Select(dashed);
    dc.MoveTo(0, 4200);
    dc.LineTo(10000, 4200);
    dc.Select(old_pen);
    dc.Select(old_brush);
    dc.Select(old_font);
    dc.RestoreDC(-1);
    for (GdiObject o : {GdiObject(title), GdiObject(red), GdiObject(hatch), GdiObject(dashed)}) DeleteObject(o);
}

TEST(GdiPdf, a_twips_frame_is_one_inch_of_device_units) {
    // Exact device coordinates, from the recording surface at the printer's resolution.
    RecordingSurface paper(4960, 7016, 600);
    DeviceContext& rec = paper.BeginPaint();
    DrawInchFrame(rec);
    paper.EndPaint();
    ASSERT_EQ(paper.Lines().size(), 1u);
    EXPECT_EQ(paper.Lines()[0],
              "Rectangle L[720,720 2160,2160] D[300,300 900,900] pen=solid/1/#000000 brush=null bk=opaque/#FFFFFF rop=copy");

    test_support::TempDir dir;
    const std::string path = dir.Join("frame.pdf");
    PdfSurface pdf(path, PaperSize::kA4, Orientation::kPortrait);
    DeviceContext& dc = pdf.dc();
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4960);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 7015);
    ASSERT_GT(dc.StartDoc("Frame"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    DrawInchFrame(dc);
    Point corner[] = {{2160, 2160}};
    dc.LPtoDP(corner);
    EXPECT_EQ(corner[0], (Point{900, 900}));
    // A not-XOR drawing belongs on a screen: the page leaves it out.
    dc.SetROP2(R2_NOTXORPEN);
    dc.Select(Brush(GetStockObject(BLACK_BRUSH).Id()));
    dc.Rectangle(2880, 2880, 4320, 4320);
    dc.SetROP2(R2_COPYPEN);
    dc.Select(Brush(GetStockObject(WHITE_BRUSH).Id()));
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);

    // At 100 pixels per inch the frame's sides stand at 50 and 150.
    const std::string picture = gdi_test::ArtifactDir() + "/pdf_inch_frame";
    ASSERT_TRUE(test_support::RunCommand("pdftoppm", {"-r", "100", "-png", "-singlefile", path, picture}));
    std::string error;
    const Bitmap page = LoadImageFile(picture + ".png", &error);
    ASSERT_TRUE(page) << error;
    auto memory = CreateCompatibleDC(nullptr);
    memory->Select(page);
    auto dark = [&](int x, int y) { return memory->GetPixel(x, y) != Rgb(255, 255, 255); };
    std::vector<int> columns;
    for (int x = 0; x < 200; ++x) {
        if (dark(x, 100)) columns.push_back(x);
    }
    ASSERT_FALSE(columns.empty());
    EXPECT_NEAR(columns.front(), 50, 1);
    EXPECT_NEAR(columns.back(), 150, 1);
    EXPECT_FALSE(dark(100, 100));
    EXPECT_FALSE(dark(250, 250));  // the not-XOR rectangle was left out
    memory.reset();
    DeleteObject(page);
}

TEST(GdiPdf, three_pages_of_a4_read_back_with_pdfinfo) {
    test_support::TempDir dir;
    const std::string path = dir.Join("report.pdf");
    {
        PdfSurface pdf(path, PaperSize::kA4, Orientation::kPortrait);
        DeviceContext& dc = pdf.dc();
        ASSERT_GT(dc.StartDoc("Traffic report"), 0);
        for (int page = 1; page <= 3; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            Rect band;
            ASSERT_EQ(dc.Escape(NEXTBAND, &band), 1);
            EXPECT_EQ(band, (Rect{0, 0, 4960, 7015}));
            DrawSamplePage(dc, page);
            ASSERT_EQ(dc.Escape(NEXTBAND, &band), 1);
            EXPECT_TRUE(band.IsEmpty());
            ASSERT_GT(dc.EndPage(), 0);
        }
        ASSERT_GT(dc.EndDoc(), 0);
    }
    const std::string info = Output("pdfinfo", {path});
    ASSERT_FALSE(info.empty());
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Traffic report"), std::string::npos) << info;
    EXPECT_TRUE(test_support::RunCommand("pdftoppm", {"-r", "50", "-png", "-singlefile", "-f", "2", "-l", "2", path,
                                                      gdi_test::ArtifactDir() + "/pdf_report_page2"}));
    // Only the document is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);

    const std::string letter = dir.Join("letter.pdf");
    {
        PdfSurface pdf(letter, PaperSize::kLetter, Orientation::kLandscape);
        DeviceContext& dc = pdf.dc();
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 6600);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 5100);
        dc.StartDoc("Letter");
        dc.StartPage();
        dc.EndPage();
        ASSERT_GT(dc.EndDoc(), 0);
    }
    EXPECT_NE(Output("pdfinfo", {letter}).find("Page size:       792 x 612 pts"), std::string::npos);
}

TEST(GdiPdf, aborted_and_failed_documents_leave_no_file) {
    test_support::TempDir dir;
    const std::string path = dir.Join("aborted.pdf");
    {
        PdfSurface pdf(path, PaperSize::kA4, Orientation::kPortrait);
        DeviceContext& dc = pdf.dc();
        ASSERT_GT(dc.StartDoc("Aborted"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        dc.Rectangle(100, 100, 1000, 1000);
        ASSERT_GT(dc.EndPage(), 0);
        ASSERT_GT(dc.StartPage(), 0);
        EXPECT_GT(dc.AbortDoc(), 0);
        EXPECT_EQ(dc.EndDoc(), SP_ERROR);  // nothing left to end
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // The abort procedure is asked between bands; a "no" aborts the document.
    {
        PdfSurface pdf(path, PaperSize::kA4, Orientation::kPortrait);
        DeviceContext& dc = pdf.dc();
        int asked = 0;
        dc.SetAbortProc([&asked](DeviceContext&, int) { return ++asked < 2; });
        ASSERT_GT(dc.StartDoc("Cancelled"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        Rect band;
        EXPECT_EQ(dc.Escape(NEXTBAND, &band), 1);
        EXPECT_EQ(dc.Escape(NEXTBAND, &band), SP_APPABORT);
        EXPECT_TRUE(band.IsEmpty());
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(dc.EndPage(), SP_ERROR);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A document that cannot be written fails at its start, and a destroyed surface discards an
    // unfinished one.
    {
        PdfSurface pdf(dir.Join("missing/folder/x.pdf"), PaperSize::kA4, Orientation::kPortrait);
        EXPECT_EQ(pdf.dc().StartDoc("Nowhere"), SP_ERROR);
        EXPECT_EQ(pdf.dc().StartPage(), SP_ERROR);
    }
    {
        PdfSurface pdf(path, PaperSize::kA4, Orientation::kPortrait);
        ASSERT_GT(pdf.dc().StartDoc("Left open"), 0);
        ASSERT_GT(pdf.dc().StartPage(), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace platform::gdi
