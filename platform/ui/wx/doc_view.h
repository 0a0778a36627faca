#pragma once
// Documents and views, without the toolkit: a document holds its views, its title and its
// modified flag and tells its views of a change with a hint; a view draws through the gdi layer,
// is told of its first and later updates, and prints by the printing protocol (printing.h). A
// template ties a document kind to its view kind and frame (id, how to make each). The wx
// frames (wx_frame.h) give views their windows.
//
// A view takes its window's input as virtual handlers that the window calls: its client size,
// scroll events, the mouse (with capture) and the cursor over a point. It scrolls in one of two
// ways: SetScrollSizes gives the window a drawing larger than itself, which the window scrolls
// (moving the drawing and its children); or the view sets the scroll bars itself (range,
// position, shown) and gets every scroll event to act on, while the window moves nothing. A view
// that does neither has no scroll bars.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/wx/command_routing.h"
#include "platform/ui/wx/printing.h"

namespace platform::ui {

class View;

class Document : public CommandTarget {
public:
    ~Document() override = default;
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    bool IsModified() const { return modified_; }
    void SetModified(bool modified = true) { modified_ = modified; }
    // Every view but `sender` gets OnUpdate with the hint.
    void UpdateAllViews(View* sender, long hint = 0);
    const std::vector<View*>& Views() const { return views_; }
    void AddView(View* view);
    void RemoveView(View* view);
    // Called when the title changes (the frames show it).
    std::function<void(Document&)> on_title_changed;

private:
    std::string title_;
    bool modified_ = false;
    std::vector<View*> views_;
};

class View : public CommandTarget, public PrintableView {
public:
    ~View() override;
    Document* GetDocument() const { return document_; }
    // Drawing in the window's client coordinates (scrolled: the origin moves with the scroll).
    virtual void OnDraw(gdi::DeviceContext& dc) = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(View* sender, long hint) { Invalidate(); }
    // The printing protocol's defaults: one page, drawn by OnDraw.
    bool OnPreparePrinting(PrintInfo& info) override;
    void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) override { OnDraw(dc); }

    // The window's input. OnSize: the client size, also when the window first shows. OnScroll:
    // a scroll event of a bar the view sets itself (SB_HORZ or SB_VERT, an SB_ code, the thumb's
    // position for SB_THUMBTRACK and SB_THUMBPOSITION). OnMouse: presses, releases and double
    // clicks of the three buttons and moves (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK, WM_MOUSEMOVE),
    // with the MK_ flags of the buttons and of Shift and Ctrl, at a client point; and
    // WM_CAPTURECHANGED when the view loses a capture it did not release. OnSetCursor: the stock
    // cursor (IDC_HAND, IDC_WAIT, ...) the pointer shows over a client point; 0 the arrow.
    virtual void OnSize(int width, int height) {}
    virtual void OnScroll(int bar, int code, int thumb) {}
    virtual void OnMouse(UINT message, WPARAM flags, POINT point) {}
    virtual int OnSetCursor(POINT point) { return 0; }

    // The mouse captured by the view: its window gets every mouse event until released.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return captured_; }

    // Scroll bars the view sets itself (SB_HORZ, SB_VERT); the first call makes the view one that
    // scrolls itself. A bar shows while it is shown (a range with max above min shows it, as
    // ShowScrollBar does) and its range is not empty; the position stays within the range.
    // Settings made before the view has a window are kept and apply when it appears.
    bool SetScrollRange(int bar, int min, int max);
    bool GetScrollRange(int bar, int* min, int* max) const;
    int SetScrollPos(int bar, int position);  // answers the position before
    int GetScrollPos(int bar) const;
    bool ShowScrollBar(int bar, bool show);
    bool IsScrollBarShown(int bar) const;
    bool ScrollsItself() const { return scrolls_itself_; }

    // What the window gives (set by the frame): redraw, scroll sizes, its own scroll bar `bar` set
    // as the view holds it, the capture taken (true) or released.
    void Invalidate();
    void SetScrollSizes(int width, int height);
    std::function<void()> invalidate_hook;
    std::function<void(int, int)> scroll_sizes_hook;
    std::function<void(int bar)> scroll_bar_hook;
    std::function<void(bool capture)> capture_hook;
    // The window's report that the capture went elsewhere (another window or program took it).
    void CaptureLost();

    void AttachDocument(Document* document);

private:
    struct ScrollBarSetting {
        int min = 0;
        int max = 0;
        int position = 0;
        bool shown = false;
    };
    ScrollBarSetting* Bar(int bar);
    const ScrollBarSetting* Bar(int bar) const;
    void ScrollBarChanged(int bar);

    Document* document_ = nullptr;
    ScrollBarSetting bars_[2];
    bool scrolls_itself_ = false;
    bool captured_ = false;
};

struct DocTemplate {
    int id = 0;
    std::string name;  // the new document's title ("Report1", "Report2", ...)
    std::function<std::unique_ptr<Document>()> make_document;
    std::function<std::unique_ptr<View>()> make_view;
};

}  // namespace platform::ui
