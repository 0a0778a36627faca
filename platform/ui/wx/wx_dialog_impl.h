#pragma once
// The inside of a Dialog, shared by the files that implement it (wx_dialog.cpp: the window, its
// runs and its controls; wx_dialog_lists.cpp: the items of its lists and tabs). Not for programs.

#include <map>
#include <memory>
#include <vector>

#include <wx/timer.h>

#include "platform/gdi/objects.h"
#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_list_controls.h"

class wxEventLoopBase;

namespace platform::ui {

struct Dialog::Impl {
    Dialog* self = nullptr;
    DialogTemplate table;
    wxWindow* owner = nullptr;
    wxDialog* dialog = nullptr;   // null for a page
    wxWindow* surface = nullptr;  // what holds the controls: the dialog or the page's panel
    DialogBaseUnits units;
    bool folded = false;
    bool modal = false;
    bool cancel_keeps_open = false;
    HWND host_hwnd = nullptr;
    struct Control {
        const ControlTemplate* table = nullptr;
        wxWindow* window = nullptr;
        HWND hwnd = nullptr;  // class controls
    };
    std::map<int, Control> controls;
    std::map<int, std::unique_ptr<wxTimer>> timers;
    std::map<int, std::unique_ptr<ListControl>> lists;
    std::vector<gdi::Font> fonts;  // given to class controls by WM_SETFONT

    // The hidden-start run: its loop while it runs, its end code, whether it ended, whether it
    // was shown yet.
    wxEventLoopBase* hidden_loop = nullptr;
    bool hidden_run = false;
    bool hidden_ended = false;
    bool hidden_shown = false;
    int hidden_code = 0;

    KeyReader key_reader;
    WPARAM command_keys = 0;
    WPARAM end_keys = 0;

    // Cleared when the dialog goes, for the wx handlers that may still run while wx destroys
    // its windows later.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    const Control* Find(int id) const {
        const auto it = controls.find(id);
        return it == controls.end() ? nullptr : &it->second;
    }
    wxWindow* WindowOf(int id) const {
        const Control* c = Find(id);
        return c == nullptr ? nullptr : c->window;
    }

    void Build(wxWindow* page_parent = nullptr);
    wxWindow* MakeControl(const ControlTemplate& c, const RECT& r);
    void BindButton(wxWindow* b, int id);
    void WatchFocus(wxWindow* window, int id);
    int ControlIdOf(const wxWindow* window) const;
    WPARAM ReadKeys() const;
    void Command(int id);
    void OkPressed();
    void CancelPressed();
};

}  // namespace platform::ui
