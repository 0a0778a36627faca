#include "platform/ui/edit_model.h"

#include <algorithm>

namespace platform::ui {

std::string EditModel::SelectedText() const {
    return text_.substr(static_cast<std::size_t>(SelectionStart()),
                        static_cast<std::size_t>(SelectionEnd() - SelectionStart()));
}

void EditModel::Clamp() {
    const int length = static_cast<int>(text_.size());
    anchor_ = std::clamp(anchor_, 0, length);
    caret_ = std::clamp(caret_, 0, length);
}

void EditModel::SetText(std::string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
}

void EditModel::SetLimit(int limit) { limit_ = limit <= 0 ? kLargestLimit : limit; }

void EditModel::SetSelection(int start, int end) {
    const int length = static_cast<int>(text_.size());
    if (start == -1) {
        anchor_ = caret_;
        return;
    }
    if (end < 0 || end > length) end = length;
    if (start < 0 || start > length) start = length;
    anchor_ = start;
    caret_ = end;
}

std::uint32_t EditModel::PackedSelection() const {
    const int start = SelectionStart();
    const int end = SelectionEnd();
    if (start > 0xFFFF || end > 0xFFFF) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(start) | (static_cast<std::uint32_t>(end) << 16);
}

bool EditModel::ReplaceSelection(std::string_view text, bool* refused) {
    if (refused != nullptr) *refused = false;
    const int start = SelectionStart();
    const int end = SelectionEnd();
    const long long kept = static_cast<long long>(text_.size()) - (end - start);
    const long long room = std::max<long long>(static_cast<long long>(limit_) - kept, 0);
    std::string_view fits = text.substr(0, static_cast<std::size_t>(std::min<long long>(room, static_cast<long long>(text.size()))));
    if (fits.empty() && !text.empty()) {
        if (refused != nullptr) *refused = true;
        return false;
    }
    if (fits.empty() && start == end) return false;
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), fits);
    anchor_ = caret_ = start + static_cast<int>(fits.size());
    return true;
}

bool EditModel::DeleteSelection() {
    if (!HasSelection()) return false;
    const int start = SelectionStart();
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionEnd() - start));
    anchor_ = caret_ = start;
    return true;
}

bool EditModel::Backspace() {
    if (HasSelection()) return DeleteSelection();
    if (caret_ == 0) return false;
    text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
    anchor_ = --caret_;
    return true;
}

bool EditModel::DeleteForward() {
    if (HasSelection()) return DeleteSelection();
    if (caret_ >= static_cast<int>(text_.size())) return false;
    text_.erase(static_cast<std::size_t>(caret_), 1);
    anchor_ = caret_;
    return true;
}

void EditModel::MoveCaret(Move move, bool extend) {
    const int length = static_cast<int>(text_.size());
    int to = caret_;
    switch (move) {
        case Move::kLeft:
            to = !extend && HasSelection() ? SelectionStart() : std::max(caret_ - 1, 0);
            break;
        case Move::kRight:
            to = !extend && HasSelection() ? SelectionEnd() : std::min(caret_ + 1, length);
            break;
        case Move::kHome:
            to = 0;
            break;
        case Move::kEnd:
            to = length;
            break;
    }
    PlaceCaret(to, extend);
}

void EditModel::PlaceCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (!extend) anchor_ = caret_;
}

}  // namespace platform::ui
