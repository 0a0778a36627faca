// The mask edit ("ToolsOrb-Validate"): input positions described by a mask of placeholders and
// literals; typing, Backspace, Delete, cut and paste keep the entered characters packed from the
// first input position and valid for their placeholders.

#include <cctype>
#include <optional>
#include <vector>

#include "controls/validate_edit.h"
#include "controls/validate_frame.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/clipboard.h"

namespace controls {
namespace ui = platform::ui;
using detail::ValidateState;

namespace {

constexpr int kMaxPlaceholders = 79;
constexpr std::size_t kClipboardLimit = 80;

bool IsPlaceholder(char c) {
    switch (c) {
        case '#': case '@': case '$': case '!': case '%': case '|': case '?': case '>':
            return true;
        default:
            return false;
    }
}

// The C library's case conversion in the C locale: ASCII letters only.
unsigned char ToLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
unsigned char ToUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// The character as stored at a placeholder, or nothing when the placeholder refuses it.
std::optional<unsigned char> Accept(char placeholder, unsigned char c) {
    using platform::strings::IsCharAlpha;
    using platform::strings::IsCharAlphaNumeric;
    switch (placeholder) {
        case '#': if (detail::IsDigit(c)) return c; break;
        case '@': if (IsCharAlpha(c)) return c; break;
        case '$': if (IsCharAlpha(c)) return ToLower(c); break;
        case '!': if (IsCharAlpha(c)) return ToUpper(c); break;
        case '%': if (IsCharAlphaNumeric(c)) return c; break;
        case '|': if (IsCharAlphaNumeric(c)) return ToLower(c); break;
        case '?': if (IsCharAlphaNumeric(c)) return ToUpper(c); break;
        case '>': return c;
        default: break;
    }
    return std::nullopt;
}

struct MaskEditState : ValidateState {
    bool insert_mode = true;
    std::string mask;
    std::string display_template;
    // Per display position: the placeholder governing it, 0 on a literal.
    std::string placeholders;
    // Per display position: the entered character, 0 when empty (literals stay 0).
    std::vector<unsigned char> entered;
    std::vector<int> inputs;  // display positions of the input positions, in order

    int Count() const {
        int n = 0;
        for (int p : inputs) n += entered[p] != 0;
        return n;
    }
    std::string Shown() const {
        std::string text = display_template;
        for (int p : inputs)
            if (entered[p] != 0) text[p] = static_cast<char>(entered[p]);
        return text;
    }
    // Index into `inputs` of the first input position at or after a display position.
    std::size_t FirstInputFrom(int position) const {
        std::size_t i = 0;
        while (i < inputs.size() && inputs[i] < position) ++i;
        return i;
    }
    // The entered characters at input positions from index `from` on, in order.
    std::string EnteredFrom(std::size_t from) const {
        std::string out;
        for (std::size_t i = from; i < inputs.size(); ++i)
            if (entered[inputs[i]] != 0) out += static_cast<char>(entered[inputs[i]]);
        return out;
    }
    // Validates characters against the input positions from index `from` on; characters beyond
    // the last input position are not judged and are dropped.
    std::optional<std::string> Fit(std::size_t from, const std::string& chars) const {
        std::string out;
        for (std::size_t k = 0; k < chars.size() && from + k < inputs.size(); ++k) {
            const auto stored = Accept(placeholders[inputs[from + k]], static_cast<unsigned char>(chars[k]));
            if (!stored) return std::nullopt;
            out += static_cast<char>(*stored);
        }
        return out;
    }
    // Writes fitted characters from index `from` on; the input positions left over become empty.
    void Write(std::size_t from, const std::string& fitted) {
        for (std::size_t i = from; i < inputs.size(); ++i) {
            const std::size_t k = i - from;
            entered[inputs[i]] = k < fitted.size() ? static_cast<unsigned char>(fitted[k]) : 0;
        }
    }
};

std::unique_ptr<MaskEditState> BuildMaskState(const std::string& mask) {
    auto s = std::make_unique<MaskEditState>();
    s->mask = mask;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '^' && i + 1 < mask.size()) {
            s->display_template += mask[++i];
            s->placeholders += '\0';
        } else if (IsPlaceholder(mask[i])) {
            s->inputs.push_back(static_cast<int>(s->display_template.size()));
            s->display_template += '_';
            s->placeholders += mask[i];
        } else {
            s->display_template += mask[i];
            s->placeholders += '\0';
        }
    }
    if (static_cast<int>(s->inputs.size()) > kMaxPlaceholders) return nullptr;
    s->entered.assign(s->display_template.size(), 0);
    return s;
}

void Show(HWND hwnd, const MaskEditState& s, int caret) {
    detail::ShowText(hwnd, s.Shown());
    detail::SetSelection(hwnd, caret, caret);
}

// Replaces the window's state by one built from a mask, keeping the insert mode; false (the old
// state staying) when the mask is refused.
bool SetMask(HWND hwnd, const std::string& mask) {
    auto fresh = BuildMaskState(mask);
    if (!fresh) return false;
    if (const auto* old = dynamic_cast<MaskEditState*>(detail::StateOf(hwnd))) fresh->insert_mode = old->insert_mode;
    const std::string shown = fresh->display_template;
    const auto length = fresh->display_template.size();
    detail::SetState(hwnd, std::move(fresh));
    detail::ShowText(hwnd, shown);
    detail::CallEdit(hwnd, ui::EM_LIMITTEXT, length, 0);
    return true;
}

std::unique_ptr<ValidateState> CreateMaskState(HWND hwnd, const std::string& mask, std::uint32_t) {
    auto s = BuildMaskState(mask);
    if (!s) return nullptr;
    detail::ShowText(hwnd, s->display_template);
    detail::CallEdit(hwnd, ui::EM_LIMITTEXT, s->display_template.size(), 0);
    return s;
}

// The insertion point for typing and pasting: back to the first empty input position before the
// selection start, or forward over literals. Answers the index into `inputs` (size() when none).
std::size_t InsertionIndex(const MaskEditState& s, int start) {
    for (std::size_t i = 0; i < s.inputs.size() && s.inputs[i] < start; ++i)
        if (s.entered[s.inputs[i]] == 0) return i;
    return s.FirstInputFrom(start);
}

bool TextTooLong(HWND hwnd, const MaskEditState& s) {
    return ui::GetWindowText(hwnd).size() > s.display_template.size();
}

void TypeChar(HWND hwnd, MaskEditState& s, unsigned char c) {
    if (TextTooLong(hwnd, s)) {
        s.pass_on = true;
        return;
    }
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const std::size_t at = InsertionIndex(s, start);
    if (at >= s.inputs.size()) {
        detail::Beep();
        return;
    }
    const int point = s.inputs[at];
    if (end < point) end = point;
    if (!s.insert_mode && end == point) end = point + 1;
    const std::size_t behind = s.FirstInputFrom(end);
    const int dropped = [&] {
        int n = 0;
        for (std::size_t i = at; i < behind; ++i) n += s.entered[s.inputs[i]] != 0;
        return n;
    }();
    const std::string candidate = std::string(1, static_cast<char>(c)) + s.EnteredFrom(behind);
    const auto fitted = s.Fit(at, candidate);
    if (!fitted || (s.insert_mode && s.Count() - dropped + 1 > static_cast<int>(s.inputs.size()))) {
        detail::Beep();
        return;
    }
    s.Write(at, *fitted);
    Show(hwnd, s, point + 1);
}

// Removes the entered characters of a selection, moving those behind it forward; false (nothing
// changed) when they do not fit there. `start` is the first input index of the selection.
bool RemoveRange(MaskEditState& s, std::size_t first, std::size_t behind) {
    const auto fitted = s.Fit(first, s.EnteredFrom(behind));
    if (!fitted) return false;
    s.Write(first, *fitted);
    return true;
}

bool HasFilled(const MaskEditState& s, std::size_t first, std::size_t behind) {
    for (std::size_t i = first; i < behind; ++i)
        if (s.entered[s.inputs[i]] != 0) return true;
    return false;
}

void DeleteKey(HWND hwnd, MaskEditState& s, bool backspace) {
    if (TextTooLong(hwnd, s)) return;
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    if (start == end) {
        int found = -1;
        if (backspace) {
            for (int p : s.inputs)
                if (p < start && s.entered[p] != 0) found = p;
        } else {
            for (int p : s.inputs)
                if (p >= start && s.entered[p] != 0) {
                    found = p;
                    break;
                }
        }
        if (found < 0) return;
        start = found;
        end = found + 1;
    }
    const std::size_t first = s.FirstInputFrom(start);
    const std::size_t behind = s.FirstInputFrom(end);
    if (!HasFilled(s, first, behind)) return;
    if (!RemoveRange(s, first, behind)) return;
    Show(hwnd, s, start);
}

void Cut(HWND hwnd, MaskEditState& s) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    if (start == end) return;
    const std::size_t first = s.FirstInputFrom(start);
    const std::size_t behind = s.FirstInputFrom(end);
    if (!s.Fit(first, s.EnteredFrom(behind))) return;
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 0, 0);
    detail::CallEdit(hwnd, ui::WM_CUT, 0, 0);
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 1, 0);
    RemoveRange(s, first, behind);
    Show(hwnd, s, start);
}

void Paste(HWND hwnd, MaskEditState& s) {
    std::string clip;
    if (!detail::ClipboardText(hwnd, kClipboardLimit, &clip) || clip.empty()) return;
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const std::size_t at = InsertionIndex(s, start);
    const std::string candidate = clip + s.EnteredFrom(at);
    const auto fitted = at < s.inputs.size() ? s.Fit(at, candidate) : std::nullopt;
    int before = 0;
    for (std::size_t i = 0; i < at; ++i) before += s.entered[s.inputs[i]] != 0;
    if (!fitted || (s.insert_mode && before + static_cast<int>(candidate.size()) > static_cast<int>(s.inputs.size()))) {
        detail::Beep();
        return;
    }
    s.Write(at, *fitted);
    const std::size_t last = std::min(at + clip.size(), s.inputs.size()) - 1;
    Show(hwnd, s, s.inputs[last] + 1);
}

LRESULT SetData(HWND hwnd, MaskEditState& s, const std::string& text) {
    const auto fitted = s.Fit(0, text);
    if (!fitted) return kVemDoesNotFit;
    s.Write(0, *fitted);
    Show(hwnd, s, s.inputs.empty() ? 0 : s.inputs.front());
    return kVemDone;
}

LRESULT SetText(HWND hwnd, MaskEditState& s, const char* text) {
    if (text == nullptr || *text == '\0') {
        s.Write(0, "");
        detail::ShowText(hwnd, s.display_template);
        return kVemDone;
    }
    const std::string given = text;
    std::string data;
    for (int p : s.inputs) {
        if (static_cast<std::size_t>(p) >= given.size()) break;
        const auto c = static_cast<unsigned char>(given[p]);
        if (detail::IsPrintable(c) && c != '_') data += static_cast<char>(c);
    }
    return SetData(hwnd, s, data);
}

bool HandleMask(HWND hwnd, ValidateState& base, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto& s = static_cast<MaskEditState&>(base);
    switch (message) {
        case ui::WM_SETTEXT:
            *result = SetText(hwnd, s, reinterpret_cast<const char*>(lparam));
            return true;
        case ui::WM_CHAR: {
            const auto c = static_cast<unsigned char>(wparam);
            // Ctrl+X and Ctrl+V come back to the control as WM_CUT and WM_PASTE, as the edit
            // would send them to its window.
            if (detail::IsPrintable(c)) TypeChar(hwnd, s, c);
            else if (c == detail::kCtrlX) Cut(hwnd, s);
            else if (c == detail::kCtrlV) Paste(hwnd, s);
            else if (c != 8 && c != 127) return false;
            return true;
        }
        case ui::WM_KEYDOWN:
            switch (static_cast<int>(wparam)) {
                case ui::VK_BACK: DeleteKey(hwnd, s, true); return true;
                case ui::VK_DELETE:
                    if (detail::ShiftDown()) Cut(hwnd, s);
                    else DeleteKey(hwnd, s, false);
                    return true;
                case ui::VK_INSERT:
                    if (detail::ShiftDown()) {
                        Paste(hwnd, s);
                    } else {
                        s.insert_mode = !s.insert_mode;
                        s.pass_on = true;
                    }
                    return true;
                default: return false;
            }
        case ui::WM_CUT: Cut(hwnd, s); return true;
        case ui::WM_PASTE: Paste(hwnd, s); return true;
        case VEM_GETENTEREDCOUNT: *result = detail::CountOut(static_cast<std::size_t>(s.Count()), lparam); return true;
        case VEM_GETDATA: *result = detail::CopyOut(s.EnteredFrom(0), wparam, lparam); return true;
        case VEM_SETDATA:
            *result = lparam == 0 ? kVemNoState : SetData(hwnd, s, reinterpret_cast<const char*>(lparam));
            return true;
        case VEM_GETMASK: *result = detail::CopyOut(s.mask, wparam, lparam); return true;
        case VEM_SETMASK:
            *result = lparam != 0 && SetMask(hwnd, reinterpret_cast<const char*>(lparam)) ? kVemDone : kVemMaskRefused;
            return true;
        default: return false;
    }
}

}  // namespace

LRESULT ValidateWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    static const detail::ClassHandlers handlers{CreateMaskState, HandleMask, false};
    return detail::RunFrame(handlers, hwnd, message, wparam, lparam);
}

}  // namespace controls
