// Printing a view: the protocol's calls, three pages as a PDF (pdfinfo, pdftoppm), the preview's
// pages equal to the printed ones, the hand-off to lp with its arguments apart, the save offer
// without a printer, and an aborted job that leaves nothing. No test needs a printer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/process/captured_run.h"
#include "platform/ui/wx/printing.h"
#include "tests/support/machine_root.h"

namespace platform::ui {
namespace {

// A view of `pages` pages that frames each page 1/2 inch inside its rectangle and draws a bar
// whose length tells the page.
class FramedView : public PrintableView {
public:
    explicit FramedView(int pages) : pages_(pages) {}
    bool OnPreparePrinting(PrintInfo& info) override {
        calls.push_back("prepare");
        info.max_page = pages_;
        return true;
    }
    void OnBeginPrinting(gdi::DeviceContext&, PrintInfo&) override { calls.push_back("begin"); }
    void OnPrepareDC(gdi::DeviceContext&, PrintInfo& info) override {
        calls.push_back("dc" + std::to_string(info.current_page));
    }
    void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) override {
        calls.push_back("print" + std::to_string(info.current_page));
        const int inch = dc.GetDeviceCaps(gdi::LOGPIXELSX);
        const gdi::Rect r = info.draw_rect;
        gdi::Pen pen = gdi::CreatePen(gdi::PS_SOLID, std::max(1, inch / 24), gdi::Rgb(0, 0, 0));
        const gdi::Pen old_pen = dc.Select(pen);
        const gdi::GdiObject old_brush = dc.SelectObject(gdi::GetStockObject(gdi::NULL_BRUSH));
        dc.Rectangle(r.left + inch / 2, r.top + inch / 2, r.right - inch / 2, r.bottom - inch / 2);
        dc.SelectObject(old_brush);
        dc.Select(old_pen);
        gdi::DeleteObject(pen);
        gdi::Brush bar = gdi::CreateSolidBrush(gdi::Rgb(0, 0, 160));
        dc.FillRect(gdi::Rect{inch, inch, inch + info.current_page * inch, inch + inch / 2}, bar);
        gdi::DeleteObject(bar);
    }
    void OnEndPrinting(gdi::DeviceContext&, PrintInfo&) override { calls.push_back("end"); }
    std::vector<std::string> calls;

private:
    int pages_;
};

// A binary PPM (P6) as pdftoppm writes it.
struct Ppm {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    int Red(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool ReadPpm(const std::string& path, Ppm* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> out->width >> out->height >> max;
    in.get();
    if (magic != "P6" || max != 255 || out->width <= 0 || out->height <= 0) return false;
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    in.read(reinterpret_cast<char*>(out->rgb.data()), static_cast<std::streamsize>(out->rgb.size()));
    return static_cast<bool>(in);
}

bool HaveTool(const char* name) {
    std::string out;
    return process::RunCaptured("sh", {"-c", std::string("command -v ") + name}, &out) == 0;
}

class PrintingTest : public test_support::MachineRootTest {
protected:
    std::string Path(const std::string& name) const { return machine_root_.Root() + "/" + name; }
};

TEST_F(PrintingTest, ThreePagesBecomeAPdfOfThreePagesThatShowTheFrame) {
    if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
    FramedView view(3);
    const std::string pdf = Path("view.pdf");
    int pages = 0;
    ASSERT_EQ(RenderPdf(view, "Usage report", pdf, PageSetup{}, {}, &pages), PrintOutcome::kDone);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare", "begin", "dc1", "print1", "dc2", "print2", "dc3",
                                                    "print3", "end"}));
    std::string info;
    ASSERT_EQ(process::RunCaptured("pdfinfo", {pdf}, &info), 0);
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;

    // The first page at 50 pixels per inch, as pdftoppm sees it and as the preview draws it.
    std::string ignored;
    ASSERT_EQ(process::RunCaptured("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, Path("page1")},
                                   &ignored),
              0);
    Ppm printed;
    ASSERT_TRUE(ReadPpm(Path("page1.ppm"), &printed));
    const auto preview = RenderPreviewPages(view, PageSetup{}, 50);
    ASSERT_EQ(preview.size(), 3u);
    const std::string folder = std::string(VANTREL_TEST_ARTIFACTS) + "/printing";
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < preview.size(); ++i) {
        ASSERT_EQ(preview[i]->WritePng(folder + "/preview_page" + std::to_string(i + 1) + ".png"), fs::Error::kSuccess);
    }
    // pdftoppm rounds the page's fraction of a pixel up, the preview to the nearest.
    ASSERT_LE(std::abs(preview[0]->Width() - printed.width), 1);
    ASSERT_LE(std::abs(preview[0]->Height() - printed.height), 1);
    const int width = std::min(preview[0]->Width(), printed.width);
    const int height = std::min(preview[0]->Height(), printed.height);
    // The frame the view drew: dark at the half-inch inset on the left edge's middle, white inside.
    const int mid = printed.height / 2;
    EXPECT_LT(printed.Red(25, mid), 100);
    EXPECT_GT(printed.Red(35, mid), 200);
    // The preview's page is the printed one, but for where the two rasterisers put an edge: each
    // pixel of either picture has a close match within two pixels in the other.
    const auto preview_red = [&](int x, int y) { return static_cast<int>(preview[0]->GetPixel(x, y) & 0xFF); };
    const auto printed_red = [&](int x, int y) { return printed.Red(x, y); };
    const auto matched = [&](auto one, auto other, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int ox = x + dx, oy = y + dy;
                if (ox < 0 || oy < 0 || ox >= width || oy >= height) continue;
                if (std::abs(one(x, y) - other(ox, oy)) <= 96) return true;
            }
        }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!matched(preview_red, printed_red, x, y) || !matched(printed_red, preview_red, x, y)) ++differing;
        }
    }
    EXPECT_LT(differing, 16) << "corners may round apart, nothing more";
}

TEST(DefaultPrinterTest, LpstatOutputNamesTheDefaultPrinter) {
    EXPECT_EQ(ParseDefaultPrinter("system default destination: office-laser\n"), "office-laser");
    EXPECT_EQ(ParseDefaultPrinter("scheduler is running\nsystem default destination: pdf \n"), "pdf");
    EXPECT_EQ(ParseDefaultPrinter("no system default destination\n"), std::nullopt);
    EXPECT_EQ(ParseDefaultPrinter(""), std::nullopt);
}

// A hand-off that records what it is asked and keeps a copy of the file it was given.
struct RecordedHandoff {
    std::optional<std::string> printer;
    bool run_succeeds = true;
    std::vector<std::vector<std::string>> runs;
    bool file_existed_when_run = false;
    std::vector<std::string> save_offers;
    std::string save_answer;
    std::vector<std::string> errors;

    PrinterHandoff Make() {
        PrinterHandoff h;
        h.default_printer = [this] { return printer; };
        h.run = [this](const std::vector<std::string>& argv, std::string* error) {
            runs.push_back(argv);
            file_existed_when_run = std::filesystem::exists(argv.back());
            if (!run_succeeds) *error = "lp failed";
            return run_succeeds;
        };
        h.ask_save_path = [this](const std::string& default_path) {
            save_offers.push_back(default_path);
            return save_answer;
        };
        h.show_error = [this](const std::string& text) { errors.push_back(text); };
        return h;
    }
};

TEST_F(PrintingTest, WithADefaultPrinterLpGetsPrinterTitleAndFileApartAndTheFileGoes) {
    RecordedHandoff recorded;
    recorded.printer = "office laser";
    PrinterHandoff handoff = recorded.Make();
    FramedView view(2);
    const std::string title = "Top \"sites\"; rm -rf ~ 'today'";
    const PrintResult result = PrintView(view, title, PageSetup{}, {}, &handoff);
    EXPECT_EQ(result.outcome, PrintOutcome::kDone);
    EXPECT_TRUE(result.sent);
    ASSERT_EQ(recorded.runs.size(), 1u);
    const auto& argv = recorded.runs[0];
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.end() - 1),
              (std::vector<std::string>{"lp", "-d", "office laser", "-t", title, "--"}));
    EXPECT_TRUE(recorded.file_existed_when_run);
    EXPECT_FALSE(std::filesystem::exists(argv.back())) << "the temporary PDF stays behind";
    EXPECT_TRUE(recorded.save_offers.empty());
    EXPECT_TRUE(recorded.errors.empty());

    // A refused job is shown, and its file goes as well.
    recorded.run_succeeds = false;
    const PrintResult refused = PrintView(view, "again", PageSetup{}, {}, &handoff);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(recorded.errors, std::vector<std::string>{"lp failed"});
    EXPECT_FALSE(std::filesystem::exists(recorded.runs.back().back()));
}

TEST_F(PrintingTest, WithoutAPrinterSavingIsOfferedUnderADefaultName) {
    RecordedHandoff recorded;
    PrinterHandoff handoff = recorded.Make();
    FramedView view(1);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(machine_root_.Root());
    // Declined: nothing kept.
    EXPECT_EQ(PrintView(view, "Sites/today", PageSetup{}, {}, &handoff).saved_path, "");
    ASSERT_EQ(recorded.save_offers.size(), 1u);
    EXPECT_EQ(recorded.save_offers[0], machine_root_.Root() + "/Sites_today.pdf");
    EXPECT_FALSE(std::filesystem::exists(machine_root_.Root() + "/Sites_today.pdf"));
    // Accepted: the PDF is where the user chose.
    recorded.save_answer = Path("chosen.pdf");
    const PrintResult saved = PrintView(view, "Sites/today", PageSetup{}, {}, &handoff);
    EXPECT_EQ(saved.saved_path, Path("chosen.pdf"));
    EXPECT_GT(std::filesystem::file_size(Path("chosen.pdf")), 100u);
    EXPECT_TRUE(recorded.runs.empty());
    std::filesystem::current_path(previous);
}

TEST_F(PrintingTest, AnAbortedJobLeavesNoFileAndSendsNothing) {
    RecordedHandoff recorded;
    recorded.printer = "office";
    PrinterHandoff handoff = recorded.Make();
    FramedView view(3);
    int asked = 0;
    // Escape pressed while the second page prints.
    const PrintResult result = PrintView(view, "job", PageSetup{}, [&] { return ++asked >= 2; }, &handoff);
    EXPECT_EQ(result.outcome, PrintOutcome::kAborted);
    EXPECT_FALSE(result.sent);
    EXPECT_TRUE(recorded.runs.empty());
    EXPECT_TRUE(recorded.save_offers.empty());
    EXPECT_EQ(view.calls.back(), "end");
    const std::string direct = Path("direct.pdf");
    asked = 0;
    EXPECT_EQ(RenderPdf(view, "job", direct, PageSetup{}, [&] { return ++asked >= 1; }), PrintOutcome::kAborted);
    EXPECT_FALSE(std::filesystem::exists(direct));
}

TEST_F(PrintingTest, APageRangePrintsOnlyItsPages) {
    FramedView view(5);
    PageSetup setup;
    setup.from_page = 2;
    setup.to_page = 3;
    setup.paper = gdi::PaperSize::kLetter;
    setup.orientation = gdi::Orientation::kLandscape;
    int pages = 0;
    ASSERT_EQ(RenderPdf(view, "range", Path("range.pdf"), setup, {}, &pages), PrintOutcome::kDone);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare", "begin", "dc2", "print2", "dc3", "print3", "end"}));
    const gdi::Size size = PagePixels(setup, 100);
    EXPECT_EQ(size.cx, 1100);
    EXPECT_EQ(size.cy, 850);
}

}  // namespace
}  // namespace platform::ui
