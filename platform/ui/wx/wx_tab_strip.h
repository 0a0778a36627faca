#pragma once
// A dialog's tab control: wx's notebook used as a strip of tabs whose display area belongs to
// the program, which lays windows of its own over it (a view, a list) and changes them when the
// tab changes. Each tab gets an empty page, since the notebook shows a tab only for a page. For
// what is laid over the area to be seen and clicked, the notebook is drawn before its siblings
// (the dialog makes it first) and its pages are kept below every sibling window, which would
// otherwise take the pointer's input there. A tab's tooltip is the notebook's only while the
// pointer is over that tab.

#include <functional>
#include <string>
#include <vector>

#include <wx/notebook.h>

namespace platform::ui {

class TabStrip : public wxNotebook {
public:
    // The most characters of a tab's tooltip.
    static constexpr std::size_t kMaxTipLength = 80;

    TabStrip(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    // Answers the new tab's index.
    int AddTab(const wxString& text);
    // Cut to kMaxTipLength characters.
    void SetTip(int tab, const wxString& tip);
    int Current() const;
    // Selects a tab without telling on_change.
    void SetCurrent(int tab);

    // A tab chosen by the user.
    std::function<void()> on_change;

private:
    void ShowTipAt(const wxPoint& point);
    void KeepPagesBelow();

    std::vector<wxString> tips_;
    int tip_tab_ = -1;
    bool adding_ = false;
};

}  // namespace platform::ui
