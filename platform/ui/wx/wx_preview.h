#pragma once
// The print preview: a window with Print, Next Page, Prev Page and Close over the pages of a view,
// drawn by the view's own printing code into images (printing.h), one page at a time.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/wx/printing.h"

class wxFrame;

namespace platform::ui {

class PreviewWindow {
public:
    // `print` runs when Print is pressed (the preview closes first, as the framework's does).
    PreviewWindow(PrintableView& view, std::string title, PageSetup setup, std::function<void()> print);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    int PageCount() const;
    int CurrentPage() const;  // from 1
    void NextPage();
    void PrevPage();
    void Print();
    void Close();
    bool IsOpen() const;
    const gdi::ImageSurface* PageImage(int page) const;
    wxFrame* Window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
