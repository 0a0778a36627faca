#pragma once
// The printing protocol of views and what carries it out: the view says how many pages it has,
// begins, prepares the device context of each page, prints a page into its rectangle and ends.
// The same code draws a PDF for the printer (through the gdi layer's PDF surface) and the image
// pages of the preview, so that both show the same thing.
//
// Print sends the PDF to the default CUPS printer with lp when there is one, and otherwise offers
// to save it. The hand-off is replaceable: tests record what would be run and start nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/pdf_surface.h"

namespace platform::ui {

struct PrintInfo {
    int min_page = 1;
    int max_page = 0xFFFF;  // the view's highest page, set in OnPreparePrinting
    int from_page = 1;      // the range asked for (print dialog)
    int to_page = 0xFFFF;
    int current_page = 1;
    bool preview = false;
    gdi::Rect draw_rect;    // the page's area in device units
    // A view may end the job early (from OnPrepareDC) by clearing this.
    bool continue_printing = true;
};

class PrintableView {
public:
    virtual ~PrintableView() = default;
    // Sets info.max_page; false cancels the job.
    virtual bool OnPreparePrinting(PrintInfo& info) = 0;
    virtual void OnBeginPrinting(gdi::DeviceContext& dc, PrintInfo& info) {}
    virtual void OnPrepareDC(gdi::DeviceContext& dc, PrintInfo& info) {}
    virtual void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(gdi::DeviceContext& dc, PrintInfo& info) {}
};

struct PageSetup {
    gdi::PaperSize paper = gdi::PaperSize::kA4;
    gdi::Orientation orientation = gdi::Orientation::kPortrait;
    int from_page = 0;  // 0: from the first
    int to_page = 0;    // 0: to the last
};

enum class PrintOutcome { kDone, kCancelled, kAborted, kFailed };

// Asked between pages; true ends the job (Escape).
using AbortCheck = std::function<bool()>;

// Prints the view's pages as a PDF file at `path`. An aborted or failed job leaves no file.
PrintOutcome RenderPdf(PrintableView& view, const std::string& title, const std::string& path,
                       const PageSetup& setup, const AbortCheck& abort = {}, int* pages = nullptr);

// The pages of the preview: each page drawn by the same code into an image of the paper at `dpi`.
std::vector<std::unique_ptr<gdi::ImageSurface>> RenderPreviewPages(PrintableView& view, const PageSetup& setup,
                                                                  int dpi);
// The page size in pixels at `dpi`.
gdi::Size PagePixels(const PageSetup& setup, int dpi);

// ---- the default printer ----

// The printer named by `lpstat -d` output, if any ("system default destination: NAME").
std::optional<std::string> ParseDefaultPrinter(const std::string& lpstat_output);
// lp's arguments: printer, title and file apart, the file after "--".
std::vector<std::string> LpArguments(const std::string& printer, const std::string& title, const std::string& file);

struct PrinterHandoff {
    // The default printer (the real one asks `lpstat -d` in the C locale).
    std::function<std::optional<std::string>()> default_printer;
    // Runs argv (lp ...) and waits; false with a message on failure.
    std::function<bool(const std::vector<std::string>& argv, std::string* error)> run;
    // Asks where to save the PDF when there is no printer (default name given); empty: not saved.
    std::function<std::string(const std::string& default_path)> ask_save_path;
    // Shows a failure of the printer hand-off.
    std::function<void(const std::string& text)> show_error;
};
// The real hand-off: lpstat and lp run by the process layer, the save path asked by the wx file
// dialog when the ui layer has installed one, and errors in a message box.
PrinterHandoff& CurrentPrinterHandoff();

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::kFailed;
    bool sent = false;        // handed to the printer
    std::string saved_path;   // saved instead ("" when not)
};
// Print: the PDF goes to the default printer (its temporary file removed after) or is offered for
// saving; an aborted job sends and keeps nothing.
PrintResult PrintView(PrintableView& view, const std::string& title, const PageSetup& setup,
                      const AbortCheck& abort = {}, PrinterHandoff* handoff = nullptr);

}  // namespace platform::ui
