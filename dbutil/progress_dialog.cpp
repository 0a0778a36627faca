#include "dbutil/progress_dialog.h"

namespace dbutil {

CProgressDialog::CProgressDialog(const ProgressViewMaker& maker) {
    if (maker) view_ = maker(*this);
}

CProgressDialog::~CProgressDialog() { Close(); }

void CProgressDialog::Close() {
    if (view_ == nullptr) return;
    std::unique_ptr<ProgressView> view = std::move(view_);
    view->Close();
}

void CProgressDialog::SetText(std::string_view text) {
    if (view_ != nullptr) view_->ShowText(text);
}

void CProgressDialog::SetRange(uint32_t range) {
    range_ = range;
    if (view_ != nullptr) view_->SetBarRange(range < kMaxBarRange ? range : kMaxBarRange);
}

uint32_t CProgressDialog::BarPosition(uint32_t position, uint32_t range) {
    if (range <= kMaxBarRange) return position;
    const uint64_t scaled = (static_cast<uint64_t>(position) * kMaxBarRange + range / 2) / range;
    return static_cast<uint32_t>(scaled);
}

void CProgressDialog::SetPos(uint32_t position) {
    if (view_ == nullptr) return;
    view_->SetBarPosition(BarPosition(position, range_));
    // The view may close the dialog while it dispatches (the program is told to quit).
    if (view_ != nullptr) view_->DispatchWaiting();
}

}  // namespace dbutil
