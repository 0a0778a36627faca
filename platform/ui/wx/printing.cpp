#include "platform/ui/wx/printing.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/gdi_types.h"
#include "platform/process/captured_run.h"
#include "platform/process/child_process.h"
#include "platform/ui/wx/message_box.h"

namespace platform::ui {
namespace {

// One page through the protocol. False when the view ended the job.
bool DrawPage(PrintableView& view, gdi::DeviceContext& dc, PrintInfo& info, int page) {
    info.current_page = page;
    dc.SaveDC();
    view.OnPrepareDC(dc, info);
    if (!info.continue_printing) {
        dc.RestoreDC(-1);
        return false;
    }
    info.draw_rect = gdi::Rect{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
    view.OnPrint(dc, info);
    dc.RestoreDC(-1);
    return true;
}

// The pages a job prints: the setup's range inside the view's.
void PageRange(const PrintInfo& info, const PageSetup& setup, int* first, int* last) {
    *first = setup.from_page > 0 ? std::max(setup.from_page, info.min_page) : info.min_page;
    *last = setup.to_page > 0 ? std::min(setup.to_page, info.max_page) : info.max_page;
}

// A folder of our own (mode 0700) for the job's PDF, so no other user can put a file in its way.
std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/vantrel-print-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::string SafeFileName(const std::string& title) {
    std::string name;
    for (const char c : title) {
        const bool bad = c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '*' ||
                         c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        name += bad ? '_' : c;
    }
    if (name.empty() || name.front() == '.' || name.front() == '-') name.insert(0, "print");
    return name + ".pdf";
}

}  // namespace

PrintOutcome RenderPdf(PrintableView& view, const std::string& title, const std::string& path,
                       const PageSetup& setup, const AbortCheck& abort, int* pages) {
    if (pages != nullptr) *pages = 0;
    PrintInfo info;
    if (!view.OnPreparePrinting(info)) return PrintOutcome::kCancelled;
    gdi::PdfSurface surface(path, setup.paper, setup.orientation);
    gdi::DeviceContext& dc = surface.dc();
    bool aborted = false;
    dc.SetAbortProc([&](gdi::DeviceContext&, int) {
        if (abort && abort()) aborted = true;
        return !aborted;
    });
    if (dc.StartDoc(title) <= 0) return PrintOutcome::kFailed;
    view.OnBeginPrinting(dc, info);
    // A view that paginates on paper sets its highest page as it begins.
    int first = 0, last = 0;
    PageRange(info, setup, &first, &last);
    if (last < first) {
        dc.AbortDoc();
        view.OnEndPrinting(dc, info);
        return PrintOutcome::kCancelled;
    }
    int printed = 0;
    for (int page = first; page <= last && info.continue_printing; ++page) {
        if (dc.StartPage() <= 0) {
            dc.AbortDoc();
            view.OnEndPrinting(dc, info);
            return PrintOutcome::kFailed;
        }
        const bool drawn = DrawPage(view, dc, info, page);
        const int ended = dc.EndPage();
        if (aborted) {
            view.OnEndPrinting(dc, info);
            return PrintOutcome::kAborted;
        }
        if (ended <= 0) {
            dc.AbortDoc();
            view.OnEndPrinting(dc, info);
            return PrintOutcome::kFailed;
        }
        if (drawn) ++printed;
    }
    view.OnEndPrinting(dc, info);
    if (dc.EndDoc() <= 0) return PrintOutcome::kFailed;
    if (pages != nullptr) *pages = printed;
    return PrintOutcome::kDone;
}

gdi::Size PagePixels(const PageSetup& setup, int dpi) {
    const gdi::Size device = gdi::PdfSurface::PageSize(setup.paper, setup.orientation);
    // The PDF surface's device units are 600 to the inch.
    return gdi::Size{(device.cx * dpi + 300) / 600, (device.cy * dpi + 300) / 600};
}

std::vector<std::unique_ptr<gdi::ImageSurface>> RenderPreviewPages(PrintableView& view, const PageSetup& setup,
                                                                  int dpi) {
    std::vector<std::unique_ptr<gdi::ImageSurface>> out;
    PrintInfo info;
    info.preview = true;
    if (!view.OnPreparePrinting(info)) return out;
    const gdi::Size size = PagePixels(setup, dpi);
    int first = 0, last = 0;
    bool begun = false;
    for (int page = 0; !begun || (page <= last && info.continue_printing); ++page) {
        auto surface = std::make_unique<gdi::ImageSurface>(size.cx, size.cy, dpi);
        gdi::DeviceContext& dc = surface->BeginPaint();
        if (!begun) {
            // As for the printer: the highest page may be set as printing begins.
            view.OnBeginPrinting(dc, info);
            begun = true;
            PageRange(info, setup, &first, &last);
            page = first;
            if (last < first) {
                view.OnEndPrinting(dc, info);
                surface->EndPaint();
                break;
            }
        }
        const bool drawn = DrawPage(view, dc, info, page);
        if (page == last || !info.continue_printing) view.OnEndPrinting(dc, info);
        surface->EndPaint();
        if (drawn) out.push_back(std::move(surface));
    }
    return out;
}

std::optional<std::string> ParseDefaultPrinter(const std::string& lpstat_output) {
    static constexpr std::string_view kPrefix = "system default destination: ";
    std::size_t start = 0;
    while (start < lpstat_output.size()) {
        std::size_t end = lpstat_output.find('\n', start);
        if (end == std::string::npos) end = lpstat_output.size();
        std::string_view line(lpstat_output.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, kPrefix.size()) == kPrefix) {
            std::string_view name = line.substr(kPrefix.size());
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            if (!name.empty()) return std::string(name);
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> LpArguments(const std::string& printer, const std::string& title, const std::string& file) {
    return {"lp", "-d", printer, "-t", title, "--", file};
}

PrinterHandoff& CurrentPrinterHandoff() {
    static PrinterHandoff handoff = [] {
        PrinterHandoff h;
        h.default_printer = []() -> std::optional<std::string> {
            std::string output;
            if (process::RunCaptured("lpstat", {"-d"}, &output) != 0) return std::nullopt;
            return ParseDefaultPrinter(output);
        };
        h.run = [](const std::vector<std::string>& argv, std::string* error) {
            process::ChildProcess child;
            const int err = child.Start(argv.at(0), std::vector<std::string>(argv.begin() + 1, argv.end()));
            if (err != 0) {
                *error = "The print job could not be handed to the printer: " + argv[0] + " cannot be run.";
                return false;
            }
            if (child.Wait(120000) != process::ChildProcess::WaitResult::kEnded) {
                child.End();
                child.Wait();
                *error = "The printer did not take the print job in time.";
                return false;
            }
            if (!child.status().exited || child.status().code != 0) {
                *error = "The printer refused the print job.";
                return false;
            }
            return true;
        };
        h.ask_save_path = [](const std::string&) { return std::string(); };
        h.show_error = [](const std::string& text) { MessageBox(text, {}, MB_OK | MB_ICONEXCLAMATION); };
        return h;
    }();
    return handoff;
}

PrintResult PrintView(PrintableView& view, const std::string& title, const PageSetup& setup, const AbortCheck& abort,
                      PrinterHandoff* handoff) {
    PrinterHandoff& h = handoff != nullptr ? *handoff : CurrentPrinterHandoff();
    PrintResult result;
    const std::string folder = TemporaryFolder();
    if (folder.empty()) {
        if (h.show_error) h.show_error("No temporary file could be made for the print job.");
        return result;
    }
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove_folder{folder};
    const std::string temporary = folder + "/job.pdf";
    std::error_code ec;
    result.outcome = RenderPdf(view, title, temporary, setup, abort);
    if (result.outcome != PrintOutcome::kDone) {
        std::filesystem::remove(temporary, ec);
        return result;
    }
    const std::optional<std::string> printer = h.default_printer ? h.default_printer() : std::nullopt;
    if (printer) {
        std::string error;
        result.sent = h.run && h.run(LpArguments(*printer, title, temporary), &error);
        if (!result.sent && h.show_error) h.show_error(error);
        std::filesystem::remove(temporary, ec);
        return result;
    }
    const std::string default_path = (std::filesystem::current_path(ec) / SafeFileName(title)).string();
    const std::string chosen = h.ask_save_path ? h.ask_save_path(default_path) : std::string();
    if (!chosen.empty()) {
        std::filesystem::rename(temporary, chosen, ec);
        if (ec) {
            // Another file system: copy, then drop the temporary.
            ec.clear();
            std::filesystem::copy_file(temporary, chosen, std::filesystem::copy_options::overwrite_existing, ec);
        }
        if (!ec) {
            result.saved_path = chosen;
        } else if (h.show_error) {
            h.show_error("The PDF could not be saved as " + chosen + ".");
        }
    }
    std::filesystem::remove(temporary, ec);
    return result;
}

}  // namespace platform::ui
