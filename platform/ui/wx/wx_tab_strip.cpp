#include "platform/ui/wx/wx_tab_strip.h"

#include <wx/panel.h>

namespace platform::ui {

TabStrip::TabStrip(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxNotebook(parent, id, pos, size) {
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        // The page just shown came up above the program's windows.
        KeepPagesBelow();
        if (!adding_ && on_change) on_change();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        ShowTipAt(event.GetPosition());
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        ShowTipAt(wxPoint(-1, -1));
    });
}

int TabStrip::AddTab(const wxString& text) {
    auto* page = new wxPanel(this);
    // Over a page the pointer is on no tab (and the page would otherwise show the strip's tip).
    page->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        ShowTipAt(wxPoint(-1, -1));
    });
    adding_ = true;
    const bool added = AddPage(page, text);
    adding_ = false;
    if (!added) {
        page->Destroy();
        return -1;
    }
    tips_.emplace_back();
    KeepPagesBelow();
    return static_cast<int>(GetPageCount()) - 1;
}

void TabStrip::SetTip(int tab, const wxString& tip) {
    if (tab < 0 || static_cast<std::size_t>(tab) >= tips_.size()) return;
    tips_[static_cast<std::size_t>(tab)] = tip.Left(kMaxTipLength);
    if (tab == tip_tab_) {
        tip_tab_ = -1;
        ShowTipAt(ScreenToClient(wxGetMousePosition()));
    }
}

int TabStrip::Current() const { return GetSelection(); }

void TabStrip::SetCurrent(int tab) {
    if (tab < 0 || static_cast<std::size_t>(tab) >= GetPageCount()) return;
    ChangeSelection(static_cast<std::size_t>(tab));
    KeepPagesBelow();
}

void TabStrip::ShowTipAt(const wxPoint& point) {
    int tab = wxNOT_FOUND;
    if (point.x >= 0 && point.y >= 0) tab = HitTest(point);
    if (tab != wxNOT_FOUND && (static_cast<std::size_t>(tab) >= tips_.size() || tips_[tab].empty())) {
        tab = wxNOT_FOUND;
    }
    if (tab == tip_tab_) return;
    tip_tab_ = tab;
    if (tab == wxNOT_FOUND) {
        UnsetToolTip();
    } else {
        SetToolTip(tips_[static_cast<std::size_t>(tab)]);
    }
}

void TabStrip::KeepPagesBelow() {
    for (std::size_t i = 0; i < GetPageCount(); ++i) GetPage(i)->Lower();
}

}  // namespace platform::ui
