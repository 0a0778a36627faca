#include "platform/ui/wx/doc_view.h"

#include <algorithm>

#include "platform/ui/messages.h"

namespace platform::ui {

void Document::SetTitle(std::string title) {
    title_ = std::move(title);
    if (on_title_changed) on_title_changed(*this);
}

void Document::UpdateAllViews(View* sender, long hint) {
    // A copy: a view may close itself (and leave the list) while it updates.
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (view != sender) view->OnUpdate(sender, hint);
    }
}

void Document::AddView(View* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void Document::RemoveView(View* view) { views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end()); }

View::~View() {
    if (document_ != nullptr) document_->RemoveView(this);
}

void View::AttachDocument(Document* document) {
    if (document_ != nullptr) document_->RemoveView(this);
    document_ = document;
    if (document_ != nullptr) document_->AddView(this);
}

bool View::OnPreparePrinting(PrintInfo& info) {
    info.max_page = 1;
    return true;
}

void View::Invalidate() {
    if (invalidate_hook) invalidate_hook();
}

void View::SetScrollSizes(int width, int height) {
    if (scroll_sizes_hook) scroll_sizes_hook(width, height);
}

void View::SetCapture() {
    captured_ = true;
    if (capture_hook) capture_hook(true);
}

void View::ReleaseCapture() {
    if (!captured_) return;
    captured_ = false;
    if (capture_hook) capture_hook(false);
}

void View::CaptureLost() {
    if (!captured_) return;
    captured_ = false;
    OnMouse(WM_CAPTURECHANGED, 0, POINT{0, 0});
}

View::ScrollBarSetting* View::Bar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT ? &bars_[bar] : nullptr;
}

const View::ScrollBarSetting* View::Bar(int bar) const {
    return bar == SB_HORZ || bar == SB_VERT ? &bars_[bar] : nullptr;
}

void View::ScrollBarChanged(int bar) {
    scrolls_itself_ = true;
    if (scroll_bar_hook) scroll_bar_hook(bar);
}

bool View::SetScrollRange(int bar, int min, int max) {
    ScrollBarSetting* s = Bar(bar);
    if (s == nullptr || max < min) return false;
    s->min = min;
    s->max = max;
    s->position = std::clamp(s->position, min, max);
    // As on the other platform: a range shows the bar, an empty one hides it.
    s->shown = max > min;
    ScrollBarChanged(bar);
    return true;
}

bool View::GetScrollRange(int bar, int* min, int* max) const {
    const ScrollBarSetting* s = Bar(bar);
    if (s == nullptr || min == nullptr || max == nullptr) return false;
    *min = s->min;
    *max = s->max;
    return true;
}

int View::SetScrollPos(int bar, int position) {
    ScrollBarSetting* s = Bar(bar);
    if (s == nullptr) return 0;
    const int old = s->position;
    s->position = std::clamp(position, s->min, s->max);
    ScrollBarChanged(bar);
    return old;
}

int View::GetScrollPos(int bar) const {
    const ScrollBarSetting* s = Bar(bar);
    return s != nullptr ? s->position : 0;
}

bool View::ShowScrollBar(int bar, bool show) {
    ScrollBarSetting* s = Bar(bar);
    if (s == nullptr) return false;
    s->shown = show;
    ScrollBarChanged(bar);
    return true;
}

bool View::IsScrollBarShown(int bar) const {
    const ScrollBarSetting* s = Bar(bar);
    return s != nullptr && s->shown && s->max > s->min;
}

}  // namespace platform::ui
