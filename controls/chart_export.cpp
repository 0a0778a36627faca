// The chart as a picture for others: a bitmap of the client area on the clipboard, and the chart
// drawn into a device context that a host hands in, scaled by the host's viewport.

#include "controls/chart_export.h"
#include "controls/chart_paint.h"
#include "controls/chart_window.h"
#include "platform/gdi/device_context.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;
namespace gdi = platform::gdi;

int CopyChartToClipboard(HWND hwnd, ChartState& s) {
    RECT client;
    if (!GetClientRect(hwnd, &client) || client.Width() <= 0 || client.Height() <= 0) return kChartNotDone;
    HDC window_dc = GetDC(hwnd);
    if (window_dc == nullptr) return kChartNotDone;
    std::unique_ptr<gdi::DeviceContext> memory = gdi::CreateCompatibleDC(window_dc);
    gdi::Bitmap bitmap = gdi::CreateCompatibleBitmap(window_dc, client.Width(), client.Height());
    ReleaseDC(hwnd, window_dc);
    if (memory == nullptr || !bitmap) {
        if (bitmap) gdi::DeleteObject(bitmap);
        return kChartNotDone;
    }
    const gdi::Bitmap old = memory->Select(bitmap);
    memory->FillRect(client, GetSysColorBrush(COLOR_WINDOW));
    PaintChart(hwnd, memory.get(), s);
    memory->Select(old);
    memory.reset();
    if (!OpenClipboard(hwnd)) {
        gdi::DeleteObject(bitmap);
        return kChartNotDone;
    }
    // From here the clipboard owns the bitmap once it took it.
    const bool given = EmptyClipboard() && SetClipboardBitmap(bitmap);
    CloseClipboard();
    if (!given) {
        gdi::DeleteObject(bitmap);
        return kChartNotDone;
    }
    return kChartDone;
}

LRESULT DrawChartToDc(HWND hwnd, ChartState& s, HDC dc) {
    if (dc == nullptr) return kChartBadArgument;
    const int saved = dc->SaveDC();
    if (saved == 0) return kChartBadArgument;
    RECT client;
    GetClientRect(hwnd, &client);
    // The chart keeps its client coordinates; the host's viewport scales them.
    dc->SetWindowExt(client.Width(), client.Height());
    dc->SetWindowOrg(0, 0);
    const std::int32_t kept[6] = {s.TitleCharWidth,      s.TitleLineHeight, s.AxisTitleCharWidth,
                                  s.AxisTitleLineHeight, s.LabelCharWidth,  s.LabelLineHeight};
    MeasureChartFonts(dc, s);
    PaintChart(hwnd, dc, s);
    s.TitleCharWidth = kept[0];
    s.TitleLineHeight = kept[1];
    s.AxisTitleCharWidth = kept[2];
    s.AxisTitleLineHeight = kept[3];
    s.LabelCharWidth = kept[4];
    s.LabelLineHeight = kept[5];
    dc->RestoreDC(saved);
    return kChartDone;
}

}  // namespace controls
