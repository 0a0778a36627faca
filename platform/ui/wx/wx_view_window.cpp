#include "platform/ui/wx/wx_view_window.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/image_surface.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/doc_view.h"
#include "platform/ui/wx/wx_windows.h"

namespace platform::ui {
namespace {

// wx's scrolling of a window, given to the view's window once its view gives scroll sizes: a
// window made without it has no scrolling of its own in the way of a view that scrolls itself.
class CanvasScroller : public wxScrollHelper {
public:
    explicit CanvasScroller(wxWindow* window) : wxScrollHelper(window) {}
};

UINT MouseMessageOf(wxEventType type) {
    if (type == wxEVT_LEFT_DOWN) return WM_LBUTTONDOWN;
    if (type == wxEVT_LEFT_UP) return WM_LBUTTONUP;
    if (type == wxEVT_LEFT_DCLICK) return WM_LBUTTONDBLCLK;
    if (type == wxEVT_RIGHT_DOWN) return WM_RBUTTONDOWN;
    if (type == wxEVT_RIGHT_UP) return WM_RBUTTONUP;
    if (type == wxEVT_RIGHT_DCLICK) return WM_RBUTTONDBLCLK;
    if (type == wxEVT_MIDDLE_DOWN) return WM_MBUTTONDOWN;
    if (type == wxEVT_MIDDLE_UP) return WM_MBUTTONUP;
    if (type == wxEVT_MIDDLE_DCLICK) return WM_MBUTTONDBLCLK;
    return WM_MOUSEMOVE;
}

// The MK_ flags of a mouse event: the button of a press is down and that of a release up,
// whatever state the toolkit reports with the event itself.
WPARAM MouseFlagsOf(const wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    bool left = event.LeftIsDown();
    bool right = event.RightIsDown();
    bool middle = event.MiddleIsDown();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) left = true;
    if (type == wxEVT_LEFT_UP) left = false;
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK) right = true;
    if (type == wxEVT_RIGHT_UP) right = false;
    if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK) middle = true;
    if (type == wxEVT_MIDDLE_UP) middle = false;
    WPARAM flags = 0;
    if (left) flags |= MK_LBUTTON;
    if (right) flags |= MK_RBUTTON;
    if (middle) flags |= MK_MBUTTON;
    if (event.ShiftDown()) flags |= MK_SHIFT;
    if (event.RawControlDown()) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

ViewCanvas::ViewCanvas(wxWindow* parent, View* view, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, wxID_ANY, position, size, wxHSCROLL | wxVSCROLL), view_(view) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ViewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &ViewCanvas::OnSizeEvent, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                                   wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
                                   wxEVT_MOTION, wxEVT_ENTER_WINDOW}) {
        Bind(type, &ViewCanvas::OnMouseEvent, this);
    }
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                   wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                   wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(type, &ViewCanvas::OnScrollEvent, this);
    }
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ViewCanvas::OnCaptureLost, this);
    view_->invalidate_hook = [this] { Refresh(); };
    view_->scroll_sizes_hook = [this](int width, int height) { ScrollSizes(width, height); };
    view_->scroll_bar_hook = [this](int bar) { ApplyScrollBar(bar); };
    view_->capture_hook = [this](bool capture) {
        if (capture && !HasCapture()) CaptureMouse();
        if (!capture && HasCapture()) ReleaseMouse();
    };
    // What the view set before it had a window.
    if (view_->ScrollsItself()) {
        ApplyScrollBar(SB_HORZ);
        ApplyScrollBar(SB_VERT);
    }
}

ViewCanvas::~ViewCanvas() {
    const bool showing = view_ != nullptr;
    const std::function<void()> gone = std::move(on_destroyed);
    Detach();
    scroller_.reset();
    if (showing && gone) gone();
}

void ViewCanvas::Detach() {
    on_destroyed = nullptr;
    if (HasCapture()) ReleaseMouse();
    if (view_ == nullptr) return;
    view_->invalidate_hook = nullptr;
    view_->scroll_sizes_hook = nullptr;
    view_->scroll_bar_hook = nullptr;
    view_->capture_hook = nullptr;
    view_ = nullptr;
}

void ViewCanvas::ScrollSizes(int width, int height) {
    if (scroller_ == nullptr) scroller_ = std::make_unique<CanvasScroller>(this);
    scroller_->SetScrollRate(8, 8);
    SetVirtualSize(width, height);
    scroller_->AdjustScrollbars();
    Refresh();
}

void ViewCanvas::ApplyScrollBar(int bar) {
    if (view_ == nullptr || scroller_ != nullptr) return;
    int min = 0, max = 0;
    if (!view_->GetScrollRange(bar, &min, &max)) return;
    const int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
    if (view_->IsScrollBarShown(bar)) {
        SetScrollbar(orient, view_->GetScrollPos(bar) - min, 1, max - min + 1, true);
    } else {
        SetScrollbar(orient, 0, 0, 0, true);
    }
}

void ViewCanvas::SizeToView() {
    if (view_ == nullptr) return;
    const wxSize size = GetClientSize();
    if (size == told_size_) return;
    told_size_ = size;
    view_->OnSize(size.x, size.y);
}

void ViewCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The view knows its size before it first draws, whatever order the toolkit's events took.
    SizeToView();
    const wxSize size = GetClientSize();
    if (view_ == nullptr || size.x <= 0 || size.y <= 0) return;
    gdi::ImageSurface buffer(size.x, size.y);
    gdi::DeviceContext& gdc = buffer.BeginPaint();
    int x = 0, y = 0;
    if (scroller_ != nullptr) scroller_->CalcUnscrolledPosition(0, 0, &x, &y);
    gdc.SetViewportOrg(-x, -y);
    view_->OnDraw(gdc);
    buffer.EndPaint();
    gdi::Rect area{0, 0, size.x, size.y};
    std::vector<std::uint8_t> rgb = buffer.CopyRgb(&area);
    if (area.IsEmpty()) return;
    // wxImage frees what it is given with free().
    auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
    std::memcpy(data, rgb.data(), rgb.size());
    dc.DrawBitmap(wxBitmap(wxImage(area.Width(), area.Height(), data)), 0, 0);
}

void ViewCanvas::OnSizeEvent(wxSizeEvent& event) {
    SizeToView();
    event.Skip();
}

void ViewCanvas::OnMouseEvent(wxMouseEvent& event) {
    event.Skip();
    if (view_ == nullptr) return;
    const wxEventType type = event.GetEventType();
    const POINT point{event.GetX(), event.GetY()};
    // The cursor first: WM_SETCURSOR comes before the WM_MOUSEMOVE of the same move.
    if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW) {
        const int shape = view_->OnSetCursor(point);
        if (shape != cursor_) {
            cursor_ = shape;
            const wxStockCursor stock = StockCursorOf(shape);
            SetCursor(stock == wxCURSOR_NONE ? wxNullCursor : wxCursor(stock));
        }
        if (type == wxEVT_ENTER_WINDOW || view_ == nullptr) return;
    }
    view_->OnMouse(MouseMessageOf(type), MouseFlagsOf(event), point);
}

void ViewCanvas::OnScrollEvent(wxScrollWinEvent& event) {
    // wx scrolls a window of scroll sizes itself; only a view with bars of its own is told.
    if (view_ == nullptr || scroller_ != nullptr || !view_->ScrollsItself()) {
        event.Skip();
        return;
    }
    const int bar = event.GetOrientation() == wxHORIZONTAL ? SB_HORZ : SB_VERT;
    int min = 0, max = 0;
    view_->GetScrollRange(bar, &min, &max);
    const wxEventType type = event.GetEventType();
    int code = SB_ENDSCROLL;
    int position = 0;
    if (type == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = SB_THUMBTRACK, position = min + event.GetPosition();
    else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) code = SB_THUMBPOSITION, position = min + event.GetPosition();
    // The toolkit's moves to the ends are thumb positions there, as the core windows have them.
    else if (type == wxEVT_SCROLLWIN_TOP) code = SB_THUMBPOSITION, position = min;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) code = SB_THUMBPOSITION, position = max;
    view_->OnScroll(bar, code, position);
    // The bar shows what the view holds, whatever the toolkit moved by itself.
    ApplyScrollBar(bar);
}

void ViewCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (view_ != nullptr) view_->CaptureLost();
}

}  // namespace platform::ui
