#pragma once
// The common list controls over wx: the report-mode list (wxListCtrl) with columns, sub-items,
// item data, a 16-pixel image list, sorting by a callback over item data, sub-item hit tests,
// its selected rows and its click notices; a list of owner-drawn rows painted through the gdi
// layer (wxVListBox) under an optional header of titled columns (wxHeaderCtrl), with its click
// notices; and the tree (wxTreeCtrl) with sorted insertion, item data and a walk over its items.
//
// A list wrapped around a window it does not own (a dialog's) may outlive that window: it then
// touches it no more, and a window that outlives its wrapper tells it nothing more.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/ui_types.h"

class wxListCtrl;
class wxTreeCtrl;
class wxWindow;

namespace platform::ui {

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

class ListControl {
public:
    // A new report-mode list in `parent`, or the list a dialog table made (wrapped, not owned).
    ListControl(wxWindow* parent, const RECT& rect, bool header = true);
    explicit ListControl(wxListCtrl* existing);
    ~ListControl();
    ListControl(const ListControl&) = delete;
    ListControl& operator=(const ListControl&) = delete;

    int InsertColumn(int column, std::string_view text, int format, int width);
    int ColumnCount() const;
    int ColumnWidth(int column) const;
    int InsertItem(int index, std::string_view text, std::intptr_t data = 0, int image = -1);
    bool SetItemText(int item, int sub_item, std::string_view text);
    std::string GetItemText(int item, int sub_item) const;
    std::intptr_t ItemData(int item) const;
    int ItemCount() const;
    bool DeleteItem(int item);
    void DeleteAllItems();
    int GetSelected() const;
    // Selects a row, beside those already selected when the list allows several (a dialog's).
    void Select(int item);
    int SelectedCount() const;
    // The selected rows' indexes, in order.
    std::vector<int> SelectedItems() const;
    // Sorts the rows by `compare` over their item data (negative: a before b).
    void SortItems(const std::function<int(std::intptr_t a, std::intptr_t b)>& compare);
    // The row under a client point and, in *sub_item, its column; -1 when none.
    int SubItemHitTest(POINT point, int* sub_item) const;
    RECT SubItemRect(int item, int sub_item) const;
    void EnsureVisible(int item);
    // Redraw off (many changes) and on again.
    void SetRedraw(bool redraw);
    void ShowHeader(bool show);
    bool HeaderShown() const;
    // The 16 by 16 images rows may show.
    void SetImages(const std::vector<const gdi::ImageSurface*>& images);

    std::function<void(int column)> on_column_click;
    std::function<void(int item, int sub_item)> on_click;
    std::function<void(int item, POINT point)> on_right_click;
    std::function<void(int item)> on_double_click;

    wxListCtrl* Window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Rows drawn by the program: `draw` paints row `item` into `rect` of a gdi device context. Every
// row keeps the height given here. Columns are the program's to draw as well: the header above
// the rows shows their titles and lets the user drag their widths, which the program reads back
// (the rows are drawn again after a drag).
class OwnerDrawnList {
public:
    using DrawRow = std::function<void(gdi::DeviceContext& dc, int item, const RECT& rect, bool selected)>;
    OwnerDrawnList(wxWindow* parent, const RECT& rect, int row_height, DrawRow draw, bool header = false);
    ~OwnerDrawnList();
    OwnerDrawnList(const OwnerDrawnList&) = delete;
    OwnerDrawnList& operator=(const OwnerDrawnList&) = delete;
    void SetRowCount(int count);
    int RowCount() const;
    void Select(int item);
    int GetSelected() const;
    void Refresh();

    // Columns: answers the new column's index (-1 for a column beyond the last plus one).
    int InsertColumn(int column, std::string_view title, int format, int width);
    bool DeleteColumn(int column);
    int ColumnCount() const;
    int ColumnWidth(int column) const;  // 0 for no such column
    void SetColumnWidth(int column, int width);
    void ShowHeader(bool show);
    bool HeaderShown() const;
    // A row's rectangle in the list's client area (below the header), as it is scrolled now.
    RECT RowRect(int row) const;

    // Mouse notices with the row under the pointer (-1: none) and the point in the list's client
    // area: a left click (at the release), a right button press, a left double click.
    std::function<void(int row, POINT point)> on_click;
    std::function<void(int row, POINT point)> on_right_click;
    std::function<void(int row, POINT point)> on_double_click;

    // The list's window: the header and the rows inside it.
    wxWindow* Window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class TreeControl {
public:
    using Item = std::uintptr_t;  // 0: none (and the invisible root's parent)
    TreeControl(wxWindow* parent, const RECT& rect);
    explicit TreeControl(wxTreeCtrl* existing);
    ~TreeControl();
    TreeControl(const TreeControl&) = delete;
    TreeControl& operator=(const TreeControl&) = delete;

    // Under `parent` (0: the top level); sorted: among its siblings by text, without regard to case.
    Item InsertItem(Item parent, std::string_view text, std::intptr_t data = 0, bool sorted = false);
    std::string GetItemText(Item item) const;
    std::intptr_t ItemData(Item item) const;
    void Expand(Item item);
    bool IsExpanded(Item item) const;
    Item FirstChild(Item parent) const;  // 0: the first top-level item
    Item NextSibling(Item item) const;
    Item Parent(Item item) const;
    void Select(Item item);
    Item Selected() const;
    void DeleteAll();

    std::function<void(Item item)> on_double_click;

    wxTreeCtrl* Window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
