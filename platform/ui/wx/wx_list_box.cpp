#include "platform/ui/wx/wx_list_box.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"
#include "platform/strings/cp1252.h"

namespace platform::ui {
namespace {

gdi::COLORREF ColourOf(wxSystemColour which) {
    const wxColour c = wxSystemSettings::GetColour(which);
    return gdi::Rgb(c.Red(), c.Green(), c.Blue());
}

int CompareNoCase(const wxString& a, const wxString& b) { return a.CmpNoCase(b); }

}  // namespace

DrawnListBox::DrawnListBox(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, Style style,
                           DialogBaseUnits units)
    : wxScrolledCanvas(parent, id, pos, size,
                       wxBORDER_SUNKEN | wxWANTS_CHARS | (style.multi_column ? wxHSCROLL : wxVSCROLL)),
      style_(style),
      units_(units),
      item_height_(std::max(1, units.cy + 2)),
      column_width_(std::max(1, size.x / 2)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetTabStops({});
    if (style_.multi_column) ShowScrollbars(wxSHOW_SB_ALWAYS, wxSHOW_SB_NEVER);
    Bind(wxEVT_PAINT, &DrawnListBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DrawnListBox::OnLeftDown, this);
    Bind(wxEVT_MOTION, &DrawnListBox::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &DrawnListBox::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &DrawnListBox::OnDoubleClick, this);
    Bind(wxEVT_SIZE, &DrawnListBox::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &DrawnListBox::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    UpdateScrolling();
}

DrawnListBox::~DrawnListBox() {
    if (HasCapture()) ReleaseMouse();
}

void DrawnListBox::SetDrawItem(DrawItem draw) {
    draw_ = std::move(draw);
    Refresh();
}

void DrawnListBox::SetItemHeight(int height) {
    item_height_ = std::max(1, height);
    UpdateScrolling();
}

void DrawnListBox::SetColumnWidth(int width) {
    column_width_ = std::max(1, width);
    UpdateScrolling();
}

void DrawnListBox::SetTabStops(const std::vector<int>& stops) {
    tab_stops_.clear();
    tab_every_ = 0;
    if (stops.size() <= 1) {
        tab_every_ = std::max(1, DialogXToPixels(stops.empty() ? 32 : stops[0], units_));
    } else {
        for (const int stop : stops) tab_stops_.push_back(DialogXToPixels(stop, units_));
    }
    Refresh();
}

bool DrawnListBox::IsSelected(int item) const { return selected_.count(item) != 0; }

void DrawnListBox::SelectItem(int item, bool select) {
    if (item < 0 || item >= static_cast<int>(items_.size())) return;
    if (!style_.extended && select) selected_.clear();
    if (select) {
        selected_.insert(item);
    } else {
        selected_.erase(item);
    }
    caret_ = item;
    Changed();
}

void DrawnListBox::SelectRange(int first, int last, bool select) {
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(items_.size()) - 1);
    for (int i = first; i <= last; ++i) {
        if (select) {
            selected_.insert(i);
        } else {
            selected_.erase(i);
        }
    }
    Changed();
}

int DrawnListBox::RowsPerColumn() const {
    if (!style_.multi_column) return std::max(1, static_cast<int>(items_.size()));
    return std::max(1, GetClientSize().y / item_height_);
}

RECT DrawnListBox::ItemRect(int item) const {
    if (item < 0 || item >= static_cast<int>(items_.size())) return {};
    int view_x = 0, view_y = 0;
    CalcUnscrolledPosition(0, 0, &view_x, &view_y);
    if (!style_.multi_column) {
        const int top = item * item_height_ - view_y;
        return RECT{0, top, GetClientSize().x, top + item_height_};
    }
    const int rows = RowsPerColumn();
    const int left = (item / rows) * column_width_ - view_x;
    const int top = (item % rows) * item_height_;
    return RECT{left, top, left + column_width_, top + item_height_};
}

int DrawnListBox::ItemAt(const wxPoint& point) const {
    int x = 0, y = 0;
    CalcUnscrolledPosition(point.x, point.y, &x, &y);
    if (x < 0 || y < 0) return -1;
    int item = -1;
    if (!style_.multi_column) {
        item = y / item_height_;
    } else {
        const int rows = RowsPerColumn();
        const int row = y / item_height_;
        if (row >= rows) return -1;
        item = (x / column_width_) * rows + row;
    }
    return item < static_cast<int>(items_.size()) ? item : -1;
}

void DrawnListBox::UpdateScrolling() {
    const wxSize client = GetClientSize();
    if (style_.multi_column) {
        const int rows = RowsPerColumn();
        const int columns = (static_cast<int>(items_.size()) + rows - 1) / rows;
        SetScrollRate(column_width_, 0);
        SetVirtualSize(columns * column_width_, client.y);
    } else {
        SetScrollRate(0, item_height_);
        SetVirtualSize(client.x, static_cast<int>(items_.size()) * item_height_);
    }
    Refresh();
}

void DrawnListBox::Changed() { Refresh(); }

void DrawnListBox::Notify(wxEventType type) {
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(caret_);
    ProcessWindowEvent(event);
}

void DrawnListBox::DrawText(gdi::DeviceContext& dc, int item, const RECT& rect, bool selected) {
    gdi::Brush back = gdi::CreateSolidBrush(ColourOf(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW));
    dc.FillRect(gdi::Rect{rect.left, rect.top, rect.right, rect.bottom}, back);
    gdi::DeleteObject(back);
    dc.SetBkMode(gdi::TRANSPARENT);
    dc.SetTextColor(ColourOf(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    const std::string text = strings::Utf8ToCp1252(std::string(items_[static_cast<std::size_t>(item)].text.utf8_str()));
    // Each part after a tab starts at the next stop past the text before it.
    const int left = rect.left + 2;
    int x = left;
    std::size_t start = 0;
    std::size_t next_stop = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        const std::string_view part(text.data() + start, (tab == std::string::npos ? text.size() : tab) - start);
        dc.TextOut(x, rect.top + 1, part);
        if (tab == std::string::npos) break;
        gdi::Size extent;
        dc.GetTextExtentPoint32(part, &extent);
        const int end = x + extent.cx - left;
        int stop = 0;
        if (tab_every_ > 0) {
            stop = (end / tab_every_ + 1) * tab_every_;
        } else {
            while (next_stop < tab_stops_.size() && tab_stops_[next_stop] <= end) ++next_stop;
            // Past the last stop a tab is one blank wide.
            stop = next_stop < tab_stops_.size() ? tab_stops_[next_stop++] : end + units_.cx;
        }
        x = left + stop;
        start = tab + 1;
    }
}

void DrawnListBox::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    gdi::ImageSurface buffer(size.x, size.y);
    gdi::DeviceContext& gdc = buffer.BeginPaint();
    gdi::Brush back = gdi::CreateSolidBrush(ColourOf(wxSYS_COLOUR_WINDOW));
    gdc.FillRect(gdi::Rect{0, 0, size.x, size.y}, back);
    gdi::DeleteObject(back);
    gdi::LOGFONT lf;
    lf.lfHeight = -((8 * 96 + 36) / 72);
    lf.lfWeight = 400;
    lf.SetFaceName("MS Sans Serif");
    const gdi::Font font = gdi::CreateFontIndirect(lf);
    const gdi::Font old_font = gdc.Select(font);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const RECT r = ItemRect(i);
        if (r.right <= 0 || r.bottom <= 0 || r.left >= size.x || r.top >= size.y) continue;
        gdc.SaveDC();
        gdc.IntersectClipRect(r.left, r.top, r.right, r.bottom);
        if (style_.owner_drawn && draw_) {
            draw_(gdc, i, r, IsSelected(i));
        } else {
            DrawText(gdc, i, r, IsSelected(i));
        }
        gdc.RestoreDC(-1);
    }
    gdc.Select(old_font);
    gdi::DeleteObject(font);
    buffer.EndPaint();
    gdi::Rect area{0, 0, size.x, size.y};
    std::vector<std::uint8_t> rgb = buffer.CopyRgb(&area);
    auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
    std::memcpy(data, rgb.data(), rgb.size());
    dc.DrawBitmap(wxBitmap(wxImage(area.Width(), area.Height(), data)), 0, 0);
}

void DrawnListBox::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    const int item = ItemAt(event.GetPosition());
    if (item < 0) return;
    if (!style_.extended) {
        selected_ = {item};
        anchor_ = caret_ = item;
    } else if (event.ShiftDown() && anchor_ >= 0) {
        if (!event.ControlDown()) selected_.clear();
        for (int i = std::min(anchor_, item); i <= std::max(anchor_, item); ++i) selected_.insert(i);
        caret_ = item;
    } else if (event.ControlDown()) {
        if (!selected_.erase(item)) selected_.insert(item);
        anchor_ = caret_ = item;
    } else {
        selected_ = {item};
        anchor_ = caret_ = item;
    }
    before_drag_ = event.ControlDown() ? selected_ : std::set<int>{};
    dragging_ = style_.extended;
    if (dragging_ && !HasCapture()) CaptureMouse();
    Changed();
    Notify(wxEVT_LISTBOX);
}

void DrawnListBox::OnMotion(wxMouseEvent& event) {
    if (!dragging_ || !event.LeftIsDown() || anchor_ < 0) return;
    const int item = ItemAt(event.GetPosition());
    if (item < 0 || item == caret_) return;
    selected_ = before_drag_;
    for (int i = std::min(anchor_, item); i <= std::max(anchor_, item); ++i) selected_.insert(i);
    caret_ = item;
    Changed();
    Notify(wxEVT_LISTBOX);
}

void DrawnListBox::OnLeftUp(wxMouseEvent&) {
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
}

void DrawnListBox::OnDoubleClick(wxMouseEvent& event) {
    // The second press of a double click selects as a press does, then tells of the double click.
    OnLeftDown(event);
    if (ItemAt(event.GetPosition()) >= 0) Notify(wxEVT_LISTBOX_DCLICK);
}

void DrawnListBox::EnsureVisible(int item) {
    const RECT r = ItemRect(item);
    const wxSize client = GetClientSize();
    int unit_x = 0, unit_y = 0;
    GetViewStart(&unit_x, &unit_y);
    if (style_.multi_column) {
        const int column = item / RowsPerColumn();
        const int visible = std::max(1, client.x / column_width_);
        if (r.left < 0) Scroll(column, -1);
        else if (r.right > client.x) Scroll(std::max(0, column - visible + 1), -1);
    } else {
        const int visible = std::max(1, client.y / item_height_);
        if (r.top < 0) Scroll(-1, item);
        else if (r.bottom > client.y) Scroll(-1, std::max(0, item - visible + 1));
    }
}

void DrawnListBox::OnKeyDown(wxKeyEvent& event) {
    const int count = static_cast<int>(items_.size());
    const int key = event.GetKeyCode();
    if (key == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    if (count == 0) {
        event.Skip();
        return;
    }
    const int rows = RowsPerColumn();
    const int from = caret_ < 0 ? 0 : caret_;
    int to = from;
    switch (key) {
        case WXK_UP: to = from - 1; break;
        case WXK_DOWN: to = from + 1; break;
        case WXK_LEFT: to = style_.multi_column ? from - rows : from; break;
        case WXK_RIGHT: to = style_.multi_column ? from + rows : from; break;
        case WXK_HOME: to = 0; break;
        case WXK_END: to = count - 1; break;
        default: event.Skip(); return;
    }
    to = std::clamp(to, 0, count - 1);
    if (style_.extended && event.ShiftDown() && anchor_ >= 0) {
        selected_.clear();
        for (int i = std::min(anchor_, to); i <= std::max(anchor_, to); ++i) selected_.insert(i);
    } else {
        selected_ = {to};
        anchor_ = to;
    }
    caret_ = to;
    EnsureVisible(to);
    Changed();
    Notify(wxEVT_LISTBOX);
}

void DrawnListBox::OnSize(wxSizeEvent& event) {
    UpdateScrolling();
    event.Skip();
}

wxString DrawnListBox::GetString(unsigned int n) const {
    return n < items_.size() ? items_[n].text : wxString();
}

void DrawnListBox::SetString(unsigned int n, const wxString& text) {
    if (n >= items_.size()) return;
    items_[n].text = text;
    Refresh();
}

void DrawnListBox::SetSelection(int n) {
    selected_.clear();
    if (n >= 0 && n < static_cast<int>(items_.size())) {
        selected_.insert(n);
        anchor_ = caret_ = n;
    }
    Changed();
}

int DrawnListBox::GetSelection() const {
    if (style_.extended) return caret_ >= 0 && IsSelected(caret_) ? caret_ : wxNOT_FOUND;
    return selected_.empty() ? wxNOT_FOUND : *selected_.begin();
}

int DrawnListBox::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                                wxClientDataType type) {
    const int at = DoInsertItemsInLoop(items, pos, client_data, type);
    UpdateScrolling();
    return at;
}

int DrawnListBox::DoInsertOneItem(const wxString& text, unsigned int pos) {
    if (style_.sorted) {
        pos = 0;
        while (pos < items_.size() && CompareNoCase(items_[pos].text, text) <= 0) ++pos;
    }
    pos = std::min<unsigned int>(pos, static_cast<unsigned int>(items_.size()));
    items_.insert(items_.begin() + pos, Item{text, nullptr});
    // Selection marks after the new item move down with their items.
    std::set<int> moved;
    for (const int s : selected_) moved.insert(s >= static_cast<int>(pos) ? s + 1 : s);
    selected_ = std::move(moved);
    return static_cast<int>(pos);
}

void DrawnListBox::DoSetItemClientData(unsigned int n, void* data) {
    if (n < items_.size()) items_[n].data = data;
}

void* DrawnListBox::DoGetItemClientData(unsigned int n) const {
    return n < items_.size() ? items_[n].data : nullptr;
}

void DrawnListBox::DoClear() {
    items_.clear();
    selected_.clear();
    anchor_ = caret_ = -1;
    UpdateScrolling();
}

void DrawnListBox::DoDeleteOneItem(unsigned int pos) {
    if (pos >= items_.size()) return;
    items_.erase(items_.begin() + pos);
    std::set<int> moved;
    for (const int s : selected_) {
        if (s != static_cast<int>(pos)) moved.insert(s > static_cast<int>(pos) ? s - 1 : s);
    }
    selected_ = std::move(moved);
    if (caret_ >= static_cast<int>(items_.size())) caret_ = static_cast<int>(items_.size()) - 1;
    UpdateScrolling();
}

}  // namespace platform::ui
