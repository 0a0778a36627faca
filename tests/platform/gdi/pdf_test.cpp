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
    ASSERT_TRUE(test_support::RunCommand("pdftoppm", {"-r", "100", "-png", "-singlefile", path, dir.Join("page")}));
    std::string error;
    const Bitmap page = LoadImageFile(dir.Join("page.png"), &error);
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
            dc.TextOut(600, 600, "Page " + std::to_string(page));
            dc.Ellipse(600, 1200, 2400, 2400);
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
