#pragma once
// Documents and views, without the toolkit: a document holds its views, its title and its
// modified flag and tells its views of a change with a hint; a view draws through the gdi layer,
// is told of its first and later updates, and prints by the printing protocol (printing.h). A
// template ties a document kind to its view kind and frame (id, how to make each). The wx
// frames (wx_frame.h) give views their windows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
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

    // What the window gives (set by the frame): redraw, scroll sizes.
    void Invalidate();
    void SetScrollSizes(int width, int height);
    std::function<void()> invalidate_hook;
    std::function<void(int, int)> scroll_sizes_hook;

    void AttachDocument(Document* document);

private:
    Document* document_ = nullptr;
};

struct DocTemplate {
    int id = 0;
    std::string name;  // the new document's title ("Report1", "Report2", ...)
    std::function<std::unique_ptr<Document>()> make_document;
    std::function<std::unique_ptr<View>()> make_view;
};

}  // namespace platform::ui
