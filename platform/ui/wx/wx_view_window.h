#pragma once
// Inside the ui layer: the wx window of a view (doc_view.h). It draws the view into a back buffer
// of the gdi layer and shows it, and hands the view its input: the client size, the mouse with
// capture, the cursor over a point, and the scroll events of the bars the view sets itself. A
// view that calls SetScrollSizes gets wx's scrolling of the window (the drawing and the window's
// children move with the bars); a view that sets its bars itself gets the scroll events and the
// window moves nothing; a view that does neither has no bars.

#include <wx/panel.h>

#include <functional>
#include <memory>

class wxScrollHelper;

namespace platform::ui {

class View;

class ViewCanvas : public wxPanel {
public:
    ViewCanvas(wxWindow* parent, View* view, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    ~ViewCanvas() override;
    // The view goes before its window (wx may destroy windows later): the window no longer
    // speaks for it.
    void Detach();
    View* GetView() const { return view_; }
    // Called when wx destroys the window while it still shows its view (its parent went).
    std::function<void()> on_destroyed;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The view told of the client size when it changed.
    void SizeToView();
    // A bar set as the view holds it, for a view that scrolls itself.
    void ApplyScrollBar(int bar);
    void ScrollSizes(int width, int height);

    View* view_;
    std::unique_ptr<wxScrollHelper> scroller_;  // while the view scrolls by SetScrollSizes
    wxSize told_size_{-1, -1};
    int cursor_ = -1;  // the stock cursor shown (0 the default), -1 none set yet
};

}  // namespace platform::ui
