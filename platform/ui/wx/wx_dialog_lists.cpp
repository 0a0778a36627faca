// A dialog's lists by id: the items of list boxes, check lists and combo boxes, the drawn list
// boxes' layout, the list controls handed out, and the tabs of tab controls.

#include <wx/checklst.h>
#include <wx/ctrlsub.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <algorithm>

#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_text.h"
#include "platform/ui/wx/wx_dialog_impl.h"
#include "platform/ui/wx/wx_list_box.h"
#include "platform/ui/wx/wx_list_controls.h"
#include "platform/ui/wx/wx_tab_strip.h"

namespace platform::ui {
namespace {


wxItemContainer* Items(wxWindow* window) { return dynamic_cast<wxItemContainer*>(window); }

bool InRange(const wxItemContainer* items, int index) {
    return items != nullptr && index >= 0 && static_cast<unsigned>(index) < items->GetCount();
}

}  // namespace

// ---- items ----

int Dialog::AddItem(int id, std::string_view text, std::intptr_t data) {
    wxItemContainer* items = Items(impl_->WindowOf(id));
    if (items == nullptr) return -1;
    return items->Append(FromUtf8(text), reinterpret_cast<void*>(data));
}

int Dialog::InsertItem(int id, int index, std::string_view text, std::intptr_t data) {
    wxItemContainer* items = Items(impl_->WindowOf(id));
    if (items == nullptr) return -1;
    if (index < 0 || static_cast<unsigned>(index) > items->GetCount()) return AddItem(id, text, data);
    return items->Insert(FromUtf8(text), static_cast<unsigned>(index), reinterpret_cast<void*>(data));
}

int Dialog::ItemCount(int id) const {
    const wxItemContainer* items = Items(impl_->WindowOf(id));
    return items == nullptr ? 0 : static_cast<int>(items->GetCount());
}

std::intptr_t Dialog::ItemData(int id, int index) const {
    wxItemContainer* items = Items(impl_->WindowOf(id));
    if (!InRange(items, index)) return -1;
    return reinterpret_cast<std::intptr_t>(items->GetClientData(static_cast<unsigned>(index)));
}

std::string Dialog::GetItemText(int id, int index) const {
    const wxItemContainer* items = Items(impl_->WindowOf(id));
    if (!InRange(items, index)) return {};
    return std::string(items->GetString(static_cast<unsigned>(index)).utf8_str());
}

bool Dialog::GetItemCheck(int id, int index) const {
    const auto* list = dynamic_cast<const wxCheckListBox*>(impl_->WindowOf(id));
    return InRange(list, index) && list->IsChecked(static_cast<unsigned>(index));
}

void Dialog::SetItemCheck(int id, int index, bool checked) {
    auto* list = dynamic_cast<wxCheckListBox*>(impl_->WindowOf(id));
    if (InRange(list, index)) list->Check(static_cast<unsigned>(index), checked);
}

int Dialog::GetSelection(int id) const {
    const wxItemContainer* items = Items(impl_->WindowOf(id));
    return items == nullptr ? -1 : items->GetSelection();
}

void Dialog::SetSelection(int id, int index) {
    if (wxItemContainer* items = Items(impl_->WindowOf(id))) items->SetSelection(index);
}

void Dialog::ResetContent(int id) {
    if (wxItemContainer* items = Items(impl_->WindowOf(id))) items->Clear();
}

bool Dialog::IsItemSelected(int id, int index) const {
    wxWindow* window = impl_->WindowOf(id);
    if (window == nullptr) return false;
    if (auto* drawn = dynamic_cast<DrawnListBox*>(window)) return drawn->IsSelected(index);
    if (auto* list = dynamic_cast<wxListBox*>(window)) return InRange(list, index) && list->IsSelected(index);
    return GetSelection(id) == index;
}

void Dialog::SelectItemRange(int id, int first, int last, bool select) {
    wxWindow* window = impl_->WindowOf(id);
    if (window == nullptr) return;
    if (auto* drawn = dynamic_cast<DrawnListBox*>(window)) {
        drawn->SelectRange(first, last, select);
    } else if (auto* list = dynamic_cast<wxListBox*>(window)) {
        if (first > last) std::swap(first, last);
        for (int i = std::max(first, 0); i <= last && static_cast<unsigned>(i) < list->GetCount(); ++i) {
            if (select) {
                list->SetSelection(i);
            } else {
                list->Deselect(i);
            }
        }
    }
}

// ---- list boxes drawn through the gdi layer ----

void Dialog::SetTabStops(int id, const std::vector<int>& stops) {
    if (auto* drawn = dynamic_cast<DrawnListBox*>(impl_->WindowOf(id))) drawn->SetTabStops(stops);
}

void Dialog::SetItemSize(int id, int column_width, int item_height) {
    if (auto* drawn = dynamic_cast<DrawnListBox*>(impl_->WindowOf(id))) {
        drawn->SetColumnWidth(column_width);
        drawn->SetItemHeight(item_height);
    }
}

void Dialog::SetDrawItem(int id, DrawListItem draw) {
    if (auto* drawn = dynamic_cast<DrawnListBox*>(impl_->WindowOf(id))) drawn->SetDrawItem(std::move(draw));
}

RECT Dialog::ItemRect(int id, int index) const {
    if (auto* drawn = dynamic_cast<DrawnListBox*>(impl_->WindowOf(id))) return drawn->ItemRect(index);
    return {};
}

// ---- list controls ----

ListControl* Dialog::ListControlOf(int id) {
    auto* list = dynamic_cast<wxListCtrl*>(impl_->WindowOf(id));
    if (list == nullptr) return nullptr;
    std::unique_ptr<ListControl>& wrapper = impl_->lists[id];
    if (wrapper == nullptr) wrapper = std::make_unique<ListControl>(list);
    return wrapper.get();
}

// ---- tab controls ----

int Dialog::AddTab(int id, std::string_view text) {
    auto* tabs = dynamic_cast<TabStrip*>(impl_->WindowOf(id));
    return tabs == nullptr ? -1 : tabs->AddTab(FromUtf8(text));
}

int Dialog::TabCount(int id) const {
    const auto* tabs = dynamic_cast<const TabStrip*>(impl_->WindowOf(id));
    return tabs == nullptr ? 0 : static_cast<int>(tabs->GetPageCount());
}

int Dialog::GetCurTab(int id) const {
    const auto* tabs = dynamic_cast<const TabStrip*>(impl_->WindowOf(id));
    return tabs == nullptr ? -1 : tabs->Current();
}

void Dialog::SetCurTab(int id, int tab) {
    if (auto* tabs = dynamic_cast<TabStrip*>(impl_->WindowOf(id))) tabs->SetCurrent(tab);
}

void Dialog::SetTabTip(int id, int tab, std::string_view tip) {
    if (auto* tabs = dynamic_cast<TabStrip*>(impl_->WindowOf(id))) tabs->SetTip(tab, FromUtf8(tip));
}

}  // namespace platform::ui
