// Printing the chart's rows as a ruled table, page by page, in the printer's current font: a
// header of the category title and the series names, one line per row, and a footer with the
// title and the page number. While the job runs the abort check serves the paints of every
// window and takes all other input, ending the job on Escape.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/chart_labels.h"
#include "controls/chart_print.h"
#include "platform/gdi/device_context.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

namespace gdi = platform::gdi;
namespace ui = platform::ui;

namespace {

// Shared by every chart of the process; each job starts with it cleared.
bool print_cancelled = false;

struct PrintJob {
    ChartDefinition Definition;
    ChartRow Row;
    ChartAxis SeriesAxis;
    char LabelText[kChartTextSize] = {};
    char CategoryTitle[kChartTextSize] = {};
    char Title[kChartTextSize] = {};
    HDC Printer = nullptr;
    HWND Chart = nullptr;
    gdi::Rect Area;
    std::vector<gdi::Rect> Columns;
    std::int32_t PageCount = 0;
    std::int32_t LineHeight = 0;
    std::int32_t RowsPerPage = 0;
    std::int32_t RowCount = 0;

    // The buffers Row points at.
    std::vector<std::uint8_t> X;
    std::vector<std::uint8_t> Values;
    int ValueSize = 4;
    int Padding = 0;
};

bool SeriesNamesShown(const PrintJob& job) { return (job.SeriesAxis.LabelKind & 0xF) == 3; }
int SeriesCount(const PrintJob& job) { return std::max(job.Definition.SeriesCount, 0); }

void Cell(HDC dc, const std::string& text, gdi::Rect rect, unsigned align, int padding) {
    rect.left += padding;
    rect.right -= padding;
    dc->DrawText(text, &rect, align | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
}

std::string ValueText(const PrintJob& job, const ChartState& s, int series) {
    const std::uint8_t* at = job.Values.data() + static_cast<std::size_t>(series) * job.ValueSize;
    char text[64];
    if (job.Definition.ValueType == kValueDouble) {
        double v;
        std::memcpy(&v, at, sizeof v);
        char formatted[kChartTextSize] = {};
        return ChartFormatNumber(v, s, formatted);
    }
    std::int32_t v;
    std::memcpy(&v, at, sizeof v);
    if (job.Definition.ValueType == kValueLong)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
    else
        std::snprintf(text, sizeof text, "%d", v);
    return text;
}

void HorizontalLine(HDC dc, const gdi::Rect& area, int y) {
    dc->MoveTo(area.left, y);
    dc->LineTo(area.right, y);
}

void PrintPage(PrintJob& job, const ChartState& s, int page) {
    HDC dc = job.Printer;
    const gdi::Rect& a = job.Area;
    const int n = SeriesCount(job);
    const int header = job.LineHeight * 3 / 2;
    const gdi::Brush old_brush = dc->Select(gdi::Brush::From(gdi::GetStockObject(gdi::NULL_BRUSH)));
    dc->Rectangle(a.left, a.top, a.right, a.bottom);
    if (old_brush) dc->Select(old_brush);
    const int old_mode = dc->SetBkMode(gdi::TRANSPARENT);

    const auto header_cell = [&](int column) {
        gdi::Rect r = job.Columns[static_cast<std::size_t>(column)];
        r.bottom = r.top + header;
        return r;
    };
    Cell(dc, job.CategoryTitle, header_cell(0), gdi::DT_CENTER, job.Padding);
    if (SeriesNamesShown(job) && job.SeriesAxis.Texts != nullptr) {
        for (int i = 0; i < n; ++i) {
            const char* name = job.SeriesAxis.Texts[i];
            Cell(dc, name != nullptr ? name : "", header_cell(i + 1), gdi::DT_CENTER, job.Padding);
        }
    }
    for (const gdi::Rect& column : job.Columns) {
        dc->MoveTo(column.right, a.top);
        dc->LineTo(column.right, a.bottom);
    }
    HorizontalLine(dc, a, a.top + header);

    const std::int32_t first = job.RowsPerPage * page;
    const std::int32_t end = std::min<std::int64_t>(std::int64_t{job.RowsPerPage} * (page + 1), job.RowCount);
    int y = a.top + header;
    for (std::int32_t r = first; r < end; ++r, y += job.LineHeight) {
        std::fill(job.X.begin(), job.X.end(), 0);
        std::fill(job.Values.begin(), job.Values.end(), 0);
        std::memset(job.LabelText, 0, sizeof job.LabelText);
        job.Row.Index = r;
        // A row the chart cannot give (strip mode keeps only some) prints as an empty line.
        const bool got = ui::SendMessage(job.Chart, CHM_GETROW, 0, reinterpret_cast<LPARAM>(&job.Row)) == kChartDone;
        const auto cell = [&](int column) {
            gdi::Rect c = job.Columns[static_cast<std::size_t>(column)];
            c.top = y;
            c.bottom = y + job.LineHeight;
            return c;
        };
        if (got) {
            if (SeriesNamesShown(job)) Cell(dc, job.LabelText, cell(0), gdi::DT_CENTER, job.Padding);
            for (int i = 0; i < n; ++i) Cell(dc, ValueText(job, s, i), cell(i + 1), gdi::DT_RIGHT, job.Padding);
        }
        HorizontalLine(dc, a, y + job.LineHeight);
    }

    char footer[kChartTextSize + 64];
    std::snprintf(footer, sizeof footer, "%s     Page %d of %d", job.Title, page + 1, job.PageCount);
    dc->TextOut(a.left, a.bottom + job.LineHeight / 2, footer);
    dc->SetBkMode(old_mode);
}

// Fills the job by the chart's own messages; false when there is nothing to print.
bool FillJob(HWND hwnd, PrintJob& job) {
    ui::SendMessage(hwnd, CHM_GETDEFINITION, 0, reinterpret_cast<LPARAM>(&job.Definition));
    ui::SendMessage(hwnd, CHM_GETROWCOUNT, 0, reinterpret_cast<LPARAM>(&job.RowCount));
    if (job.RowCount < 1) return false;
    ui::SendMessage(hwnd, CHM_GETTITLE, 0, reinterpret_cast<LPARAM>(job.Title));
    ui::SendMessage(hwnd, CHM_GETAXISTITLE, 0, reinterpret_cast<LPARAM>(job.CategoryTitle));
    ui::SendMessage(hwnd, CHM_GETAXIS, 2, reinterpret_cast<LPARAM>(&job.SeriesAxis));
    job.ValueSize = job.Definition.ValueType == kValueDouble ? 8 : 4;
    job.X.assign(8, 0);
    job.Values.assign(static_cast<std::size_t>(SeriesCount(job)) * 8 + 8, 0);
    job.Row.X = job.X.data();
    job.Row.Values = job.Values.data();
    job.Row.Label = job.LabelText;
    return true;
}

// The table's place on the page; false when the page holds no row.
bool LayOut(PrintJob& job) {
    HDC dc = job.Printer;
    gdi::TEXTMETRIC tm;
    if (!dc->GetTextMetrics(&tm)) return false;
    const int ch = tm.tmHeight;
    job.Area = gdi::Rect{ch, ch, dc->GetDeviceCaps(gdi::HORZRES) - ch,
                         dc->GetDeviceCaps(gdi::VERTRES) - ch - ch * 3 / 2};
    const int n = SeriesCount(job);
    const int width = job.Area.Width() / (n + 1);
    for (int i = 0; i <= n; ++i)
        job.Columns.push_back(gdi::Rect{job.Area.left + i * width, job.Area.top, job.Area.left + (i + 1) * width,
                                        job.Area.bottom});
    job.LineHeight = (tm.tmHeight + tm.tmExternalLeading) * 10 / 9;
    job.Padding = tm.tmAveCharWidth / 2;
    if (job.LineHeight <= 0) return false;
    job.RowsPerPage = ((job.Area.Height() - job.LineHeight * 3 / 2) - job.LineHeight) / job.LineHeight;
    // A page too small for one row ends here, before the page count divides by it.
    if (job.RowsPerPage <= 0) return false;
    job.PageCount = static_cast<std::int32_t>((std::int64_t{job.RowCount} + job.RowsPerPage - 1) / job.RowsPerPage);
    return true;
}

}  // namespace

bool AbortProc(HDC /*dc*/, int /*error*/) {
    if (!print_cancelled) {
        // Paints and posted work are served; every message the user sends is taken here, and
        // Escape ends the job. A quit request stays pending for the loop after the job.
        ui::SetMessageFilter([](HWND, UINT message, WPARAM wparam, LPARAM) {
            if (message == ui::WM_KEYDOWN && wparam == static_cast<WPARAM>(ui::VK_ESCAPE)) print_cancelled = true;
        });
        ui::RunPendingWork();
        ui::SetMessageFilter(nullptr);
    }
    return !print_cancelled;
}

LRESULT PrintChartData(HWND hwnd, ChartState& s, HDC printer) {
    if (printer == nullptr) return kChartBadArgument;
    PrintJob job;
    job.Printer = printer;
    job.Chart = hwnd;
    if (!FillJob(hwnd, job) || !LayOut(job)) return kChartBadArgument;

    print_cancelled = false;
    printer->SetAbortProc([](gdi::DeviceContext& dc, int error) { return AbortProc(&dc, error); });
    if (printer->StartDoc(job.Title) <= 0) {
        printer->SetAbortProc(nullptr);
        return kChartBadArgument;
    }
    bool failed = false;
    for (int page = 0; page < job.PageCount && !failed; ++page) {
        if (printer->StartPage() <= 0) {
            failed = true;
            break;
        }
        gdi::Rect band;
        int answer = printer->Escape(gdi::NEXTBAND, &band);
        while (answer > 0 && !band.IsEmpty() && !print_cancelled) {
            const int saved = printer->SaveDC();
            printer->IntersectClipRect(band.left, band.top, band.right, band.bottom);
            PrintPage(job, s, page);
            printer->RestoreDC(saved);
            answer = printer->Escape(gdi::NEXTBAND, &band);
        }
        if (answer <= 0 || print_cancelled || printer->EndPage() <= 0) failed = true;
    }
    if (failed || print_cancelled)
        printer->AbortDoc();
    else if (printer->EndDoc() <= 0)
        failed = true;
    printer->SetAbortProc(nullptr);
    return failed || print_cancelled ? kChartBadArgument : kChartDone;
}

}  // namespace controls
