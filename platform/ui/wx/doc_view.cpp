#include "platform/ui/wx/doc_view.h"

#include <algorithm>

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

}  // namespace platform::ui
