#pragma once
// The single-line edit's model, without a window: a text of code page 1252 bytes, the selection
// (an anchor and the caret, the active end), and the text limit. The "edit" class (edit_class.h)
// drives it from messages; every change keeps the selection inside the text and the text within
// the limit as far as the user's input goes (WM_SETTEXT may set a longer text, as on the other
// platform).

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ui {

class EditModel {
public:
    // The limit before EM_LIMITTEXT, and the limit EM_LIMITTEXT 0 sets.
    static constexpr int kDefaultLimit = 30000;
    static constexpr int kLargestLimit = 0x7FFFFFFE;

    const std::string& Text() const { return text_; }
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    std::string SelectedText() const;
    int Limit() const { return limit_; }

    // The text as set from outside; the caret goes to its start.
    void SetText(std::string_view text);
    // EM_LIMITTEXT: 0 (or below) sets the largest limit.
    void SetLimit(int limit);
    // EM_SETSEL: a start of -1 removes the selection (the caret stays); an end of -1 (or beyond the
    // text) means the end of the text; the caret goes to `end`, the anchor to `start`.
    void SetSelection(int start, int end);
    // EM_GETSEL's answer: the start and the end as two 16-bit words, or -1 (all bits set) when
    // one of them does not fit 16 bits.
    std::uint32_t PackedSelection() const;

    // The user's input. Each answers whether the text changed; a refused input (nothing of it
    // fits the limit) answers false with `refused` set.
    // Typing or pasting replaces the selection; a paste keeps what fits the limit.
    bool ReplaceSelection(std::string_view text, bool* refused);
    bool Backspace();
    bool DeleteForward();
    bool DeleteSelection();
    enum class Move { kLeft, kRight, kHome, kEnd };
    // Moves the caret; `extend` keeps the anchor (Shift). Without it a selection collapses: Left
    // to its start, Right to its end.
    void MoveCaret(Move move, bool extend);
    // The caret placed at a position (a click), keeping the anchor when `extend`.
    void PlaceCaret(int position, bool extend);

private:
    void Clamp();
    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultLimit;
};

}  // namespace platform::ui
