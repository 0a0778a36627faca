#include "platform/ui/wx/wx_list_controls.h"
#include "platform/ui/wx/wx_text.h"

#include <wx/dcclient.h>
#include <wx/headerctrl.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <cctype>

namespace platform::ui {
namespace {


wxBitmap BitmapOf(const gdi::ImageSurface& surface) {
    gdi::Rect area{0, 0, surface.Width(), surface.Height()};
    std::vector<std::uint8_t> rgb = surface.CopyRgb(&area);
    wxImage image(area.Width(), area.Height(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return wxBitmap(image);
}

int CompareNoCase(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The window of the rows inside a list control (below its header); the control itself where the
// port has none.
wxWindow* RowsWindow(wxListCtrl* list) {
    // Of the header and the rows' window, the rows' is the taller.
    wxWindow* rows = list;
    int tallest = -1;
    for (wxWindow* child : list->GetChildren()) {
        if (child->GetSize().y > tallest) {
            tallest = child->GetSize().y;
            rows = child;
        }
    }
    return rows;
}

wxPoint RowsOrigin(wxListCtrl* list) {
    wxWindow* rows = RowsWindow(list);
    return rows == list ? wxPoint(0, 0) : rows->GetPosition();
}

}  // namespace

// ---- the report-mode list ----

struct ListControl::Impl {
    wxListCtrl* list = nullptr;
    bool owned = false;
    std::unique_ptr<wxImageList> images;
    // Item data lives in a table of our own: wx's is a long, and sorting compares through it.
    std::vector<std::intptr_t> data;  // by wx's item data (an index into this table)
    // The wrapper as the window's handlers see it: null once the wrapper is gone.
    std::shared_ptr<ListControl*> link;

    void Bind(ListControl* self) {
        link = std::make_shared<ListControl*>(self);
        const std::shared_ptr<ListControl*> to = link;
        list->Bind(wxEVT_DESTROY, [to](wxWindowDestroyEvent& e) {
            e.Skip();
            ListControl* self = *to;
            if (self != nullptr && e.GetEventObject() == self->impl_->list) self->impl_->list = nullptr;
        });
        list->Bind(wxEVT_LIST_COL_CLICK, [to](wxListEvent& e) {
            ListControl* self = *to;
            if (self != nullptr && self->on_column_click) self->on_column_click(e.GetColumn());
        });
        list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [to](wxListEvent& e) {
            ListControl* self = *to;
            if (self != nullptr && self->on_double_click) self->on_double_click(static_cast<int>(e.GetIndex()));
        });
        list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [to](wxListEvent& e) {
            ListControl* self = *to;
            if (self != nullptr && self->on_right_click) {
                self->on_right_click(static_cast<int>(e.GetIndex()), POINT{e.GetPoint().x, e.GetPoint().y});
            }
        });
        // The rows live in an inner window below the header; clicks come from there.
        RowsWindow(list)->Bind(wxEVT_LEFT_UP, [to](wxMouseEvent& e) {
            e.Skip();
            ListControl* self = *to;
            if (self == nullptr || self->impl_->list == nullptr || !self->on_click) return;
            const wxPoint origin = RowsOrigin(self->impl_->list);
            int sub = -1;
            const int item = self->SubItemHitTest(POINT{e.GetX() + origin.x, e.GetY() + origin.y}, &sub);
            self->on_click(item, sub);
        });
    }
};

ListControl::ListControl(wxWindow* parent, const RECT& rect, bool header) : impl_(std::make_unique<Impl>()) {
    impl_->list = new wxListCtrl(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN | (header ? 0 : wxLC_NO_HEADER));
    impl_->owned = true;
    impl_->Bind(this);
}

ListControl::ListControl(wxListCtrl* existing) : impl_(std::make_unique<Impl>()) {
    impl_->list = existing;
    impl_->Bind(this);
}

ListControl::~ListControl() {
    *impl_->link = nullptr;
    if (impl_->list != nullptr) impl_->list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int ListControl::InsertColumn(int column, std::string_view text, int format, int width) {
    const wxListColumnFormat f = format == LVCFMT_RIGHT    ? wxLIST_FORMAT_RIGHT
                                 : format == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE
                                                           : wxLIST_FORMAT_LEFT;
    return static_cast<int>(impl_->list->InsertColumn(column, FromUtf8(text), f, width));
}

int ListControl::ColumnCount() const { return impl_->list->GetColumnCount(); }
int ListControl::ColumnWidth(int column) const { return impl_->list->GetColumnWidth(column); }

int ListControl::InsertItem(int index, std::string_view text, std::intptr_t data, int image) {
    if (index < 0 || index > ItemCount()) index = ItemCount();
    const long item = impl_->list->InsertItem(index, FromUtf8(text), image);
    if (item < 0) return -1;
    impl_->data.push_back(data);
    impl_->list->SetItemData(item, static_cast<long>(impl_->data.size() - 1));
    return static_cast<int>(item);
}

bool ListControl::SetItemText(int item, int sub_item, std::string_view text) {
    return impl_->list->SetItem(item, sub_item, FromUtf8(text));
}

std::string ListControl::GetItemText(int item, int sub_item) const {
    return std::string(impl_->list->GetItemText(item, sub_item).utf8_str());
}

std::intptr_t ListControl::ItemData(int item) const {
    if (item < 0 || item >= ItemCount()) return 0;
    const auto slot = static_cast<std::size_t>(impl_->list->GetItemData(item));
    return slot < impl_->data.size() ? impl_->data[slot] : 0;
}

int ListControl::ItemCount() const { return impl_->list->GetItemCount(); }
bool ListControl::DeleteItem(int item) { return impl_->list->DeleteItem(item); }

void ListControl::DeleteAllItems() {
    impl_->list->DeleteAllItems();
    impl_->data.clear();
}

int ListControl::GetSelected() const {
    return static_cast<int>(impl_->list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void ListControl::Select(int item) { impl_->list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED); }

int ListControl::SelectedCount() const { return impl_->list->GetSelectedItemCount(); }

std::vector<int> ListControl::SelectedItems() const {
    std::vector<int> rows;
    for (long item = impl_->list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = impl_->list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        rows.push_back(static_cast<int>(item));
    }
    return rows;
}

void ListControl::SortItems(const std::function<int(std::intptr_t a, std::intptr_t b)>& compare) {
    struct Context {
        const std::vector<std::intptr_t>* data;
        const std::function<int(std::intptr_t, std::intptr_t)>* compare;
    } context{&impl_->data, &compare};
    impl_->list->SortItems(
        [](wxIntPtr a, wxIntPtr b, wxIntPtr c) -> int {
            const auto* ctx = reinterpret_cast<const Context*>(c);
            return (*ctx->compare)((*ctx->data)[static_cast<std::size_t>(a)], (*ctx->data)[static_cast<std::size_t>(b)]);
        },
        reinterpret_cast<wxIntPtr>(&context));
}

int ListControl::SubItemHitTest(POINT point, int* sub_item) const {
    // Points are in the control's client area (header included), as the row rectangles are; the
    // hit test of the rows' own window wants them below the header.
    const wxPoint origin = RowsOrigin(impl_->list);
    int flags = 0;
    long column = -1;
    const long item = impl_->list->HitTest(wxPoint(point.x - origin.x, point.y - origin.y), flags, &column);
    if (item < 0) {
        if (sub_item != nullptr) *sub_item = -1;
        return -1;
    }
    if (column < 0) {
        // Some ports do not report the column: find it from the column widths.
        const wxRect row = [&] {
            wxRect r;
            impl_->list->GetItemRect(item, r);
            return r;
        }();
        int x = row.x - impl_->list->GetScrollPos(wxHORIZONTAL);
        column = 0;
        for (int c = 0; c < impl_->list->GetColumnCount(); ++c) {
            const int w = impl_->list->GetColumnWidth(c);
            if (point.x >= x && point.x < x + w) {
                column = c;
                break;
            }
            x += w;
        }
    }
    if (sub_item != nullptr) *sub_item = static_cast<int>(column);
    return static_cast<int>(item);
}

RECT ListControl::SubItemRect(int item, int sub_item) const {
    wxRect r;
    if (!impl_->list->GetSubItemRect(item, sub_item, r)) return {};
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

void ListControl::EnsureVisible(int item) { impl_->list->EnsureVisible(item); }

void ListControl::SetRedraw(bool redraw) {
    if (redraw) {
        if (impl_->list->IsFrozen()) impl_->list->Thaw();
        impl_->list->Refresh();
    } else if (!impl_->list->IsFrozen()) {
        impl_->list->Freeze();
    }
}

void ListControl::ShowHeader(bool show) {
    long style = impl_->list->GetWindowStyleFlag();
    style = show ? (style & ~wxLC_NO_HEADER) : (style | wxLC_NO_HEADER);
    impl_->list->SetWindowStyleFlag(style);
}

bool ListControl::HeaderShown() const { return (impl_->list->GetWindowStyleFlag() & wxLC_NO_HEADER) == 0; }

void ListControl::SetImages(const std::vector<const gdi::ImageSurface*>& images) {
    impl_->images = std::make_unique<wxImageList>(16, 16, false, static_cast<int>(images.size()));
    for (const gdi::ImageSurface* image : images) impl_->images->Add(BitmapOf(*image));
    impl_->list->SetImageList(impl_->images.get(), wxIMAGE_LIST_SMALL);
}

wxListCtrl* ListControl::Window() const { return impl_->list; }

// ---- owner-drawn rows ----

namespace {
class DrawnRows : public wxVListBox {
public:
    DrawnRows(wxWindow* parent, int row_height, OwnerDrawnList::DrawRow draw)
        : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
          row_height_(row_height),
          draw_(std::move(draw)) {}

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        if (rect.width <= 0 || rect.height <= 0) return;
        // The row is painted by the program into a gdi image, which is then shown.
        gdi::ImageSurface row(rect.width, rect.height);
        draw_(row.BeginPaint(), static_cast<int>(n), RECT{0, 0, rect.width, rect.height}, IsSelected(n));
        row.EndPaint();
        dc.DrawBitmap(BitmapOf(row), rect.x, rect.y);
    }
    void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}
    wxCoord OnMeasureItem(size_t) const override { return row_height_; }

    int row_height_;
    OwnerDrawnList::DrawRow draw_;
};

// The header of the owner-drawn rows: titles and widths kept here, widths changed by dragging.
class ColumnHeader : public wxHeaderCtrl {
public:
    explicit ColumnHeader(wxWindow* parent) : wxHeaderCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0) {}
    std::vector<wxHeaderColumnSimple> columns;

private:
    const wxHeaderColumn& GetColumn(unsigned int idx) const override { return columns[idx]; }
};

wxAlignment AlignmentOf(int format) {
    return format == LVCFMT_RIGHT ? wxALIGN_RIGHT : format == LVCFMT_CENTER ? wxALIGN_CENTRE : wxALIGN_LEFT;
}
}  // namespace

struct OwnerDrawnList::Impl {
    wxWindow* box = nullptr;  // holds the header and the rows
    ColumnHeader* header = nullptr;
    DrawnRows* rows = nullptr;
    bool header_shown = false;

    void Layout() {
        const wxSize size = box->GetClientSize();
        int top = 0;
        if (header_shown) {
            top = header->GetBestSize().y;
            header->SetSize(0, 0, size.x, top);
        }
        header->Show(header_shown);
        rows->SetSize(0, top, size.x, std::max(0, size.y - top));
    }
    bool HasColumn(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < header->columns.size();
    }
    // A point of the rows' window in the list's client area, and the row under it.
    POINT ListPoint(const wxMouseEvent& e) const {
        const wxPoint at = rows->GetPosition();
        return POINT{e.GetX() + at.x, e.GetY() + at.y};
    }
    int RowAt(const wxMouseEvent& e) const { return rows->VirtualHitTest(e.GetY()); }
};

OwnerDrawnList::OwnerDrawnList(wxWindow* parent, const RECT& rect, int row_height, DrawRow draw, bool header)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.box = new wxWindow(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
                         wxBORDER_SUNKEN);
    d.header = new ColumnHeader(d.box);
    d.rows = new DrawnRows(d.box, row_height, std::move(draw));
    d.header_shown = header;
    d.Layout();
    d.box->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { impl_->Layout(); });
    const auto resized = [this](wxHeaderCtrlEvent& e) {
        Impl& d = *impl_;
        if (!d.HasColumn(e.GetColumn())) return;
        d.header->columns[static_cast<std::size_t>(e.GetColumn())].SetWidth(e.GetWidth());
        d.header->UpdateColumn(static_cast<unsigned>(e.GetColumn()));
        d.rows->RefreshAll();
    };
    d.header->Bind(wxEVT_HEADER_RESIZING, resized);
    d.header->Bind(wxEVT_HEADER_END_RESIZE, resized);
    // The notices go first, the list's own handling (selection) after.
    d.rows->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        if (on_click) on_click(impl_->RowAt(e), impl_->ListPoint(e));
    });
    d.rows->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        if (on_right_click) on_right_click(impl_->RowAt(e), impl_->ListPoint(e));
    });
    d.rows->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        e.Skip();
        if (on_double_click) on_double_click(impl_->RowAt(e), impl_->ListPoint(e));
    });
}

OwnerDrawnList::~OwnerDrawnList() = default;
void OwnerDrawnList::SetRowCount(int count) { impl_->rows->SetItemCount(static_cast<size_t>(count)); }
int OwnerDrawnList::RowCount() const { return static_cast<int>(impl_->rows->GetItemCount()); }
void OwnerDrawnList::Select(int item) { impl_->rows->SetSelection(item); }
int OwnerDrawnList::GetSelected() const { return impl_->rows->GetSelection(); }
void OwnerDrawnList::Refresh() { impl_->rows->RefreshAll(); }

int OwnerDrawnList::InsertColumn(int column, std::string_view title, int format, int width) {
    auto& columns = impl_->header->columns;
    if (column < 0 || static_cast<std::size_t>(column) > columns.size()) return -1;
    columns.insert(columns.begin() + column,
                   wxHeaderColumnSimple(FromUtf8(title), std::max(0, width), AlignmentOf(format), wxCOL_RESIZABLE));
    impl_->header->SetColumnCount(static_cast<unsigned>(columns.size()));
    impl_->rows->RefreshAll();
    return column;
}

bool OwnerDrawnList::DeleteColumn(int column) {
    if (!impl_->HasColumn(column)) return false;
    auto& columns = impl_->header->columns;
    columns.erase(columns.begin() + column);
    impl_->header->SetColumnCount(static_cast<unsigned>(columns.size()));
    impl_->rows->RefreshAll();
    return true;
}

int OwnerDrawnList::ColumnCount() const { return static_cast<int>(impl_->header->columns.size()); }

int OwnerDrawnList::ColumnWidth(int column) const {
    return impl_->HasColumn(column) ? impl_->header->columns[static_cast<std::size_t>(column)].GetWidth() : 0;
}

void OwnerDrawnList::SetColumnWidth(int column, int width) {
    if (!impl_->HasColumn(column)) return;
    impl_->header->columns[static_cast<std::size_t>(column)].SetWidth(std::max(0, width));
    impl_->header->UpdateColumn(static_cast<unsigned>(column));
    impl_->rows->RefreshAll();
}

void OwnerDrawnList::ShowHeader(bool show) {
    if (impl_->header_shown == show) return;
    impl_->header_shown = show;
    impl_->Layout();
}

bool OwnerDrawnList::HeaderShown() const { return impl_->header_shown; }

RECT OwnerDrawnList::RowRect(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    const wxRect r = impl_->rows->GetItemRect(static_cast<size_t>(row));
    const wxPoint at = impl_->rows->GetPosition();
    return RECT{r.x + at.x, r.y + at.y, r.x + at.x + r.width, r.y + at.y + r.height};
}

wxWindow* OwnerDrawnList::Window() const { return impl_->box; }

// ---- the tree ----

namespace {
class TreeItemData : public wxTreeItemData {
public:
    explicit TreeItemData(std::intptr_t value) : value(value) {}
    std::intptr_t value;
};

wxTreeItemId IdOf(TreeControl::Item item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
TreeControl::Item ItemOf(const wxTreeItemId& id) { return reinterpret_cast<TreeControl::Item>(id.GetID()); }
}  // namespace

struct TreeControl::Impl {
    wxTreeCtrl* tree = nullptr;
    wxTreeItemId root;

    void Setup(TreeControl* self) {
        root = tree->GetRootItem();
        if (!root.IsOk()) root = tree->AddRoot("");
        tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [self](wxTreeEvent& e) {
            if (self->on_double_click) self->on_double_click(ItemOf(e.GetItem()));
        });
    }
    wxTreeItemId Resolve(Item item) const { return item == 0 ? root : IdOf(item); }
};

TreeControl::TreeControl(wxWindow* parent, const RECT& rect) : impl_(std::make_unique<Impl>()) {
    impl_->tree = new wxTreeCtrl(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
                                 wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxBORDER_SUNKEN);
    impl_->Setup(this);
}

TreeControl::TreeControl(wxTreeCtrl* existing) : impl_(std::make_unique<Impl>()) {
    impl_->tree = existing;
    impl_->Setup(this);
}

TreeControl::~TreeControl() = default;

TreeControl::Item TreeControl::InsertItem(Item parent, std::string_view text, std::intptr_t data, bool sorted) {
    const wxTreeItemId p = impl_->Resolve(parent);
    const wxString label = FromUtf8(text);
    auto* item_data = new TreeItemData(data);
    if (!sorted) return ItemOf(impl_->tree->AppendItem(p, label, -1, -1, item_data));
    // Before the first sibling whose text sorts after this one.
    const std::string key(text);
    size_t position = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = impl_->tree->GetFirstChild(p, cookie); c.IsOk(); c = impl_->tree->GetNextChild(p, cookie)) {
        if (CompareNoCase(std::string(impl_->tree->GetItemText(c).utf8_str()), key) > 0) break;
        ++position;
    }
    return ItemOf(impl_->tree->InsertItem(p, position, label, -1, -1, item_data));
}

std::string TreeControl::GetItemText(Item item) const {
    return std::string(impl_->tree->GetItemText(IdOf(item)).utf8_str());
}

std::intptr_t TreeControl::ItemData(Item item) const {
    auto* data = dynamic_cast<const TreeItemData*>(impl_->tree->GetItemData(IdOf(item)));
    return data != nullptr ? data->value : 0;
}

void TreeControl::Expand(Item item) { impl_->tree->Expand(IdOf(item)); }
bool TreeControl::IsExpanded(Item item) const { return impl_->tree->IsExpanded(IdOf(item)); }

TreeControl::Item TreeControl::FirstChild(Item parent) const {
    wxTreeItemIdValue cookie;
    const wxTreeItemId c = impl_->tree->GetFirstChild(impl_->Resolve(parent), cookie);
    return c.IsOk() ? ItemOf(c) : 0;
}

TreeControl::Item TreeControl::NextSibling(Item item) const {
    const wxTreeItemId n = impl_->tree->GetNextSibling(IdOf(item));
    return n.IsOk() ? ItemOf(n) : 0;
}

TreeControl::Item TreeControl::Parent(Item item) const {
    const wxTreeItemId p = impl_->tree->GetItemParent(IdOf(item));
    return !p.IsOk() || p == impl_->root ? 0 : ItemOf(p);
}

void TreeControl::Select(Item item) { impl_->tree->SelectItem(IdOf(item)); }

TreeControl::Item TreeControl::Selected() const {
    const wxTreeItemId s = impl_->tree->GetSelection();
    return s.IsOk() ? ItemOf(s) : 0;
}

void TreeControl::DeleteAll() { impl_->tree->DeleteChildren(impl_->root); }

wxTreeCtrl* TreeControl::Window() const { return impl_->tree; }

}  // namespace platform::ui
