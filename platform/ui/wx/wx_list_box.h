#pragma once
// The list boxes wx's own cannot be: items whose text has tab stops, rows the program draws, and
// owner-drawn items in several columns filled top to bottom (a grid), with single or extended
// selection. The items are painted through the gdi layer; they keep their text and item data as
// any list box's (wxItemContainer), so that a dialog reaches them by id as its other lists, and
// selection changes and double clicks arrive as wx's list box commands. The arrow keys, Home and
// End move the selection (with Shift, the range from the anchor in an extended list).

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/ctrlsub.h>
#include <wx/scrolwin.h>

#include "platform/gdi/device_context.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/wx/dialog_template.h"

namespace platform::ui {

class DrawnListBox : public wxScrolledCanvas, public wxItemContainer {
public:
    struct Style {
        bool sorted = false;
        bool extended = false;      // shift, control and dragging select several items
        bool multi_column = false;  // columns of items, scrolled sideways
        bool owner_drawn = false;   // the program draws the items (SetDrawItem)
    };
    using DrawItem = std::function<void(gdi::DeviceContext& dc, int item, const RECT& rect, bool selected)>;

    // `units`: the dialog's base units, in which tab stops are given.
    DrawnListBox(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, Style style, DialogBaseUnits units);
    ~DrawnListBox() override;

    void SetDrawItem(DrawItem draw);
    // The item size: the height of every row, and the width of a column of a multi-column list.
    void SetItemHeight(int height);
    void SetColumnWidth(int width);
    int ItemHeight() const { return item_height_; }
    int ColumnWidth() const { return column_width_; }
    // Tab stops in dialog units: none, every 32 units; one, every that many; more, at each.
    void SetTabStops(const std::vector<int>& stops);

    bool IsSelected(int item) const;
    void SelectItem(int item, bool select);
    // Selects or deselects the items from `first` to `last` (either order), as one change.
    void SelectRange(int first, int last, bool select);
    int SelectedCount() const { return static_cast<int>(selected_.size()); }
    // The item's rectangle in the client area, as it is scrolled now.
    RECT ItemRect(int item) const;
    // The item under a client point, or -1.
    int ItemAt(const wxPoint& point) const;

    // wxItemContainer
    unsigned int GetCount() const override { return static_cast<unsigned int>(items_.size()); }
    wxString GetString(unsigned int n) const override;
    void SetString(unsigned int n, const wxString& text) override;
    void SetSelection(int n) override;
    int GetSelection() const override;
    bool IsSorted() const override { return style_.sorted; }

protected:
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** client_data,
                      wxClientDataType type) override;
    int DoInsertOneItem(const wxString& item, unsigned int pos) override;
    void DoSetItemClientData(unsigned int n, void* data) override;
    void* DoGetItemClientData(unsigned int n) const override;
    void DoClear() override;
    void DoDeleteOneItem(unsigned int pos) override;

private:
    struct Item {
        wxString text;
        void* data = nullptr;
    };
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void EnsureVisible(int item);
    void DrawText(gdi::DeviceContext& dc, int item, const RECT& rect, bool selected);
    int RowsPerColumn() const;
    void UpdateScrolling();
    void Changed();
    void Notify(wxEventType type);

    Style style_;
    DialogBaseUnits units_;
    DrawItem draw_;
    int item_height_;
    int column_width_;
    std::vector<int> tab_stops_;  // pixels
    int tab_every_ = 0;           // pixels, when the stops repeat
    std::vector<Item> items_;
    std::set<int> selected_;
    int anchor_ = -1;
    int caret_ = -1;
    std::set<int> before_drag_;
    bool dragging_ = false;
};

}  // namespace platform::ui
