// The number edit ("ToolsOrb-ValidateNum"): a fixed-point number or currency amount with a fixed
// count of integer and decimal places. Typing overwrites in place; losing the focus normalises the
// text (digits right-aligned with separators, decimals padded, the sign or currency decoration
// next to the number).

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "controls/validate_edit.h"
#include "controls/validate_frame.h"
#include "platform/ui/regional_settings.h"

namespace controls {
namespace ui = platform::ui;
using detail::ValidateState;

namespace {

constexpr int kDisplayLimit = 80;
constexpr std::size_t kClipboardLimit = 80;

struct NumEditState : ValidateState {
    std::string mask;
    std::string display_template;
    bool negative = false;
    bool modified = false;
    int decimal_point = 0;  // display index of ".", 0 without decimal places
    char currency_symbol = '$';
    char thousands_separator = ',';
    char fill = '_';
    int negative_form = 2;
    int positive_form = 0;
    bool thousands = true;
    bool currency = false;
    int integer_places = 0;
    int decimal_places = 0;
    int last_digit = 0;  // display index of the last digit place
    std::vector<int> integer_positions;  // display indexes of the integer places, left to right

    int FirstDigit() const { return currency ? 2 : 1; }
    int IntegerEnd() const { return decimal_places > 0 ? decimal_point : last_digit + 1; }
};

// Currency decorations: the two positions before the digits and the two behind them; 0 marks the
// symbol.
struct Decoration {
    char before[2];
    char behind[2];
};
constexpr Decoration kPositiveForms[] = {
    {{' ', 0}, {' ', ' '}}, {{' ', ' '}, {0, ' '}}, {{0, ' '}, {' ', ' '}}, {{' ', ' '}, {' ', 0}}};
constexpr Decoration kNegativeForms[] = {
    {{'(', 0}, {')', ' '}}, {{'-', 0}, {' ', ' '}}, {{0, '-'}, {' ', ' '}}, {{' ', 0}, {'-', ' '}},
    {{' ', '('}, {0, ')'}}, {{' ', '-'}, {0, ' '}}, {{' ', ' '}, {'-', 0}}, {{' ', ' '}, {0, '-'}}};

// Writes the sign position or the currency decoration from the negative flag.
void WriteSign(const NumEditState& s, std::string& text) {
    if (!s.currency) {
        text[0] = s.negative ? '-' : ' ';
        return;
    }
    const int form = s.negative ? s.negative_form : s.positive_form;
    const int forms = s.negative ? 8 : 4;
    if (form < 0 || form >= forms) return;
    const Decoration& d = s.negative ? kNegativeForms[form] : kPositiveForms[form];
    auto put = [&](int at, char c) { text[at] = c == 0 ? s.currency_symbol : c; };
    put(0, d.before[0]);
    put(1, d.before[1]);
    put(s.last_digit + 1, d.behind[0]);
    put(s.last_digit + 2, d.behind[1]);
}

std::unique_ptr<NumEditState> BuildNumberState(const std::string& mask, std::uint32_t style) {
    int integer_places = 0, decimal_places = 0;
    bool seen_point = false;
    if (mask.empty() || mask.front() == '.' || mask.back() == '.') return nullptr;
    for (char c : mask) {
        if (c == '.' && !seen_point) seen_point = true;
        else if (c == '#') (seen_point ? decimal_places : integer_places)++;
        else return nullptr;
    }
    auto s = std::make_unique<NumEditState>();
    s->currency = (style & VNS_CURRENCY) != 0;
    s->thousands = (style & VNS_NOTHOUSANDS) == 0;
    s->fill = (style & VES_SPACEFILL) != 0 ? ' ' : '_';
    if ((style & VES_OWNFORMAT) != 0) {
        s->currency_symbol = '$';
        s->thousands_separator = ',';
        s->positive_form = (style & VES_POSFORM3) ? 3 : (style & VES_POSFORM2) ? 2 : (style & VES_POSFORM1) ? 1 : 0;
        s->negative_form = (style & VES_NEGFORM0) ? 0
                           : (style & VES_NEGFORM1) ? 1
                           : (style & VES_NEGFORM3) ? 3
                           : (style & VES_NEGFORM7) ? 7
                                                    : 2;
    } else {
        const ui::RegionalSettings intl = ui::ReadRegionalSettings();
        if (s->currency) {
            s->positive_form = intl.iCurrency;
            s->negative_form = intl.iNegCurr;
            s->currency_symbol = intl.sCurrency.empty() ? ' ' : intl.sCurrency.front();
        }
        if (s->thousands) {
            if (intl.sThousand.empty()) s->thousands = false;
            else s->thousands_separator = intl.sThousand.front();
        }
    }
    const int separators = s->thousands && integer_places > 0 ? (integer_places - 1) / 3 : 0;
    const int length = static_cast<int>(mask.size()) + separators + 1 + (s->currency ? 3 : 0);
    if (length >= kDisplayLimit) return nullptr;
    s->mask = mask;
    s->integer_places = integer_places;
    s->decimal_places = decimal_places;
    std::string& t = s->display_template;
    t.assign(s->currency ? 2 : 1, ' ');
    for (int i = 0; i < integer_places; ++i) {
        const int from_right = integer_places - 1 - i;
        s->integer_positions.push_back(static_cast<int>(t.size()));
        t += s->fill;
        if (s->thousands && from_right > 0 && from_right % 3 == 0) t += s->thousands_separator;
    }
    if (decimal_places > 0) {
        s->decimal_point = static_cast<int>(t.size());
        t += '.';
        t.append(static_cast<std::size_t>(decimal_places), s->fill);
    }
    s->last_digit = static_cast<int>(t.size()) - 1;
    if (s->currency) t += "  ";
    return s;
}

void Show(HWND hwnd, const std::string& text, int caret) {
    detail::ShowText(hwnd, text);
    detail::SetSelection(hwnd, caret, caret);
}

// Puts a freshly built state in place and shows its empty text.
void Install(HWND hwnd, std::unique_ptr<NumEditState> s) {
    std::string shown = s->display_template;
    if (s->currency) WriteSign(*s, shown);
    const auto length = shown.size();
    detail::SetState(hwnd, std::move(s));
    detail::ShowText(hwnd, shown);
    detail::CallEdit(hwnd, ui::EM_LIMITTEXT, length, 0);
}

std::unique_ptr<ValidateState> CreateNumberState(HWND hwnd, const std::string& mask, std::uint32_t style) {
    auto s = BuildNumberState(mask, style);
    if (!s) return nullptr;
    std::string shown = s->display_template;
    if (s->currency) WriteSign(*s, shown);
    detail::ShowText(hwnd, shown);
    detail::CallEdit(hwnd, ui::EM_LIMITTEXT, shown.size(), 0);
    return s;
}

// The text as shown, grown or cut to the display length so that every position can be addressed.
std::string ReadText(HWND hwnd, const NumEditState& s) {
    std::string text = ui::GetWindowText(hwnd);
    text.resize(s.display_template.size(), ' ');
    return text;
}

void Normalise(NumEditState& s, std::string& text) {
    const int first = s.FirstDigit();
    const int integer_end = s.IntegerEnd();
    // Sign: each "-" once, each "(" matched by a later ")" once.
    int marks = 0, open = 0;
    for (char c : text) {
        if (c == '-') ++marks;
        else if (c == '(') ++open;
        else if (c == ')' && open > 0) {
            --open;
            ++marks;
        }
    }
    // Integer part, right-aligned with separators.
    std::string digits;
    for (int i = 0; i < integer_end; ++i)
        if (detail::IsDigit(static_cast<unsigned char>(text[i]))) digits.push_back(text[i]);
    if (digits.size() > s.integer_positions.size()) digits.erase(0, digits.size() - s.integer_positions.size());
    for (int i = first; i < integer_end; ++i) text[i] = s.fill;
    if (digits.empty() && !s.integer_positions.empty()) digits.push_back('0');
    const std::size_t lead = s.integer_positions.size() - digits.size();
    for (std::size_t k = 0; k < s.integer_positions.size(); ++k) {
        const int at = s.integer_positions[k];
        if (k >= lead) text[at] = digits[k - lead];
        const bool separator_behind = s.thousands && k + 1 < s.integer_positions.size() && s.integer_positions[k + 1] == at + 2;
        if (separator_behind) text[at + 1] = s.thousands_separator;
    }
    // Decimal part: digits to the left, padded with "0".
    if (s.decimal_places > 0) {
        std::string decimals;
        for (int i = s.decimal_point + 1; i <= s.last_digit; ++i)
            if (detail::IsDigit(static_cast<unsigned char>(text[i]))) decimals += text[i];
        decimals.resize(static_cast<std::size_t>(s.decimal_places), '0');
        text[s.decimal_point] = '.';
        for (int k = 0; k < s.decimal_places; ++k) text[s.decimal_point + 1 + k] = decimals[k];
    }
    s.negative = marks % 2 == 1;
    WriteSign(s, text);
    // Leading zeros and separators become fill; the last integer place keeps its digit.
    int first_significant = integer_end;
    for (std::size_t k = 0; k < s.integer_positions.size(); ++k) {
        const int at = s.integer_positions[k];
        const auto c = static_cast<unsigned char>(text[at]);
        if ((detail::IsDigit(c) && c != '0') || k + 1 == s.integer_positions.size()) {
            first_significant = at;
            break;
        }
    }
    for (int i = first; i < first_significant; ++i) text[i] = s.fill;
    // The sign next to the number.
    if (!s.currency) {
        text[0] = ' ';
        if (s.negative) text[first_significant - 1] = '-';
    } else {
        const char a = text[0], b = text[1];
        text[0] = text[1] = ' ';
        if (b != ' ') text[first_significant - 1] = b;
        if (a != ' ') text[first_significant - 2] = a;
    }
}

void NormaliseShown(HWND hwnd, NumEditState& s) {
    std::string text = ReadText(hwnd, s);
    Normalise(s, text);
    detail::ShowText(hwnd, text);
}

bool IsFillOrBlank(const NumEditState& s, char c) { return c == s.fill || c == ' '; }

LRESULT SetData(HWND hwnd, NumEditState& s, const std::string& given) {
    std::string integer_digits, decimal_digits;
    bool point = false, negative = false;
    int opens = 0, closes = 0;
    for (char c : given) {
        if (detail::IsDigit(static_cast<unsigned char>(c))) (point ? decimal_digits : integer_digits) += c;
        else if (c == '.') point = true;
        else if (c == '-') negative = !negative;
        else if (c == '(') ++opens;
        else if (c == ')') ++closes;
        else return kVemDoesNotFit;
    }
    if (std::min(opens, closes) % 2 == 1) negative = !negative;
    if (static_cast<int>(integer_digits.size()) > s.integer_places ||
        static_cast<int>(decimal_digits.size()) > s.decimal_places)
        return kVemDoesNotFit;
    std::string text = s.display_template;
    const std::size_t lead = s.integer_positions.size() - integer_digits.size();
    for (std::size_t k = lead; k < s.integer_positions.size(); ++k) text[s.integer_positions[k]] = integer_digits[k - lead];
    decimal_digits.resize(static_cast<std::size_t>(s.decimal_places), '0');
    for (int k = 0; k < s.decimal_places; ++k) text[s.decimal_point + 1 + k] = decimal_digits[k];
    s.negative = negative;
    s.modified = true;
    WriteSign(s, text);
    Normalise(s, text);
    Show(hwnd, text, s.FirstDigit());
    return kVemDone;
}

LRESULT SetText(HWND hwnd, NumEditState& s, const char* given) {
    if (given == nullptr) return kVemNoState;
    const std::string text = given;
    std::string data;
    const int from = s.currency ? 2 : 0;
    for (int i = from; i <= s.last_digit && i < static_cast<int>(text.size()); ++i) {
        const char c = text[i];
        // The shown text's own blanks, separators and symbol are not part of the value.
        if (IsFillOrBlank(s, c) || (s.thousands && c == s.thousands_separator) ||
            (s.currency && c == s.currency_symbol))
            continue;
        data += c;
    }
    return SetData(hwnd, s, data);
}

void TypeChar(HWND hwnd, NumEditState& s, unsigned char c) {
    if (c == '.') {
        if (s.decimal_places == 0) {
            detail::Beep();
            return;
        }
        Show(hwnd, ui::GetWindowText(hwnd), s.decimal_point + 1);
        return;
    }
    if (!detail::IsDigit(c) && c != ' ' && c != '-') {
        detail::Beep();
        return;
    }
    std::string text = ui::GetWindowText(hwnd);
    if (text.size() > s.display_template.size()) {
        s.pass_on = true;
        return;
    }
    text.resize(s.display_template.size(), ' ');
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    if (start > s.last_digit) {
        detail::Beep();
        return;
    }
    int point = std::max(start, s.FirstDigit());
    if (s.decimal_places > 0 && point == s.decimal_point) ++point;
    end = std::min(std::max(end, point), s.last_digit + 1);
    for (int i = point; i < end; ++i)
        if (i != s.decimal_point || s.decimal_places == 0) text[i] = s.fill;
    text[point] = static_cast<char>(c);
    s.modified = true;
    Show(hwnd, text, point + 1);
}

bool IsPoint(const NumEditState& s, int i) { return s.decimal_places > 0 && i == s.decimal_point; }

void Backspace(HWND hwnd, NumEditState& s) {
    std::string text = ReadText(hwnd, s);
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const int low = s.FirstDigit(), high = s.last_digit + 1;
    start = std::clamp(start, low, high);
    end = std::clamp(end, low, high);
    if (start == end) {
        if (start <= low) return;
        int at = start - 1;
        if (IsPoint(s, at)) --at;
        if (at < low) return;
        text[at] = s.fill;
        Show(hwnd, text, at);
        return;
    }
    for (int i = start; i < end; ++i)
        if (!IsPoint(s, i)) text[i] = s.fill;
    Show(hwnd, text, start);
}

// Removes the characters of [start, end) from the digit area; those behind move left, skipping
// the decimal point.
void RemoveAndShift(const NumEditState& s, std::string& text, int start, int end) {
    std::string kept;
    int removed = 0;
    for (int i = s.FirstDigit(); i <= s.last_digit; ++i) {
        if (IsPoint(s, i)) continue;
        if (i >= start && i < end) ++removed;
        else kept += text[i];
    }
    kept.append(static_cast<std::size_t>(removed), s.fill);
    std::size_t k = 0;
    for (int i = s.FirstDigit(); i <= s.last_digit; ++i)
        if (!IsPoint(s, i)) text[i] = kept[k++];
}

void DeleteKey(HWND hwnd, NumEditState& s) {
    std::string text = ReadText(hwnd, s);
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const int low = s.FirstDigit(), high = s.last_digit + 1;
    int point = std::clamp(start, low, high);
    if (point > s.last_digit) return;
    if (IsPoint(s, point)) ++point;
    end = std::clamp(end, point, high);
    if (end == point) end = point + 1;
    RemoveAndShift(s, text, point, end);
    Show(hwnd, text, point);
}

void Cut(HWND hwnd, NumEditState& s) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    if (start == end) return;
    const int from = std::clamp(start, s.FirstDigit(), s.last_digit);
    const int to = std::clamp(end, s.FirstDigit() + 1, s.last_digit + 1);
    if (from >= to) return;
    std::string text = ReadText(hwnd, s);
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 0, 0);
    detail::CallEdit(hwnd, ui::WM_CUT, 0, 0);
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 1, 0);
    for (int i = from; i < to; ++i) {
        if (IsPoint(s, i)) continue;
        if (text[i] == '-' || text[i] == '(' || text[i] == ')') s.negative = false;
        text[i] = s.fill;
    }
    Show(hwnd, text, from);
}

void Paste(HWND hwnd, NumEditState& s) {
    std::string clip;
    if (!detail::ClipboardText(hwnd, kClipboardLimit, &clip)) {
        detail::Beep();
        return;
    }
    std::string digits;
    bool open = false, negative = false;
    for (char c : clip) {
        if (detail::IsDigit(static_cast<unsigned char>(c))) digits += c;
        else if (c == '(') open = true;
        else if (c == ')' && open) negative = true;
        else if (c == '-') negative = true;
        else if (c == ' ' || c == '\t' || c == '\n') continue;
        else {
            detail::Beep();
            return;
        }
    }
    std::string text = ReadText(hwnd, s);
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const int point = std::clamp(start, s.FirstDigit(), s.last_digit);
    std::vector<int> room;
    for (int i = point; i <= s.last_digit; ++i)
        if (!IsPoint(s, i)) room.push_back(i);
    if (digits.size() > room.size()) return;
    for (std::size_t k = 0; k < digits.size(); ++k) text[room[k]] = digits[k];
    if (negative && !s.negative) {
        // The sign goes where the display keeps it, so that normalising finds it.
        s.negative = true;
        WriteSign(s, text);
    }
    s.modified = true;
    Show(hwnd, text, digits.empty() ? point : room[digits.size() - 1] + 1);
}

// The shown characters of the value: digits, "-" and "." up to the last digit place.
std::string EnteredChars(HWND hwnd, const NumEditState& s) {
    const std::string text = ReadText(hwnd, s);
    std::string out;
    for (int i = 0; i <= s.last_digit; ++i)
        if (detail::IsDigit(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '.') out += text[i];
    return out;
}

std::string ValueChars(HWND hwnd, const NumEditState& s, bool integer_only) {
    const std::string text = ReadText(hwnd, s);
    std::string out;
    for (int i = s.FirstDigit(); i <= s.last_digit; ++i) {
        if (text[i] == '.' && integer_only) break;
        if (detail::IsDigit(static_cast<unsigned char>(text[i])) || text[i] == '.') out += text[i];
    }
    return out;
}

// The integer part as a 32-bit value, held at the nearest limit when it lies beyond.
std::int32_t IntegerValue(HWND hwnd, const NumEditState& s) {
    const std::string digits = ValueChars(hwnd, s, true);
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > (1LL << 40)) break;
    }
    if (s.negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

bool HandleNumber(HWND hwnd, ValidateState& base, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto& s = static_cast<NumEditState&>(base);
    switch (message) {
        case ui::WM_KILLFOCUS:
            if (s.modified) NormaliseShown(hwnd, s);
            s.pass_on = true;
            return true;
        case ui::WM_KEYDOWN:
            switch (static_cast<int>(wparam)) {
                case ui::VK_BACK: Backspace(hwnd, s); return true;
                case ui::VK_DELETE:
                    if (detail::ShiftDown()) Cut(hwnd, s);
                    else DeleteKey(hwnd, s);
                    return true;
                case ui::VK_INSERT:
                    if (!detail::ShiftDown()) return false;
                    Paste(hwnd, s);
                    return true;
                default: return false;
            }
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
        case ui::WM_CUT: Cut(hwnd, s); return true;
        case ui::WM_PASTE: Paste(hwnd, s); return true;
        case ui::WM_SETTEXT: *result = SetText(hwnd, s, reinterpret_cast<const char*>(lparam)); return true;
        case VEM_GETENTEREDCOUNT: *result = detail::CountOut(EnteredChars(hwnd, s).size(), lparam); return true;
        case VEM_GETDATA: *result = detail::CopyOut(EnteredChars(hwnd, s), wparam, lparam); return true;
        case VEM_SETDATA:
            *result = lparam == 0 ? kVemNoState : SetData(hwnd, s, reinterpret_cast<const char*>(lparam));
            return true;
        case VEM_GETMASK: *result = detail::CopyOut(s.mask, wparam, lparam); return true;
        case VEM_SETMASK: {
            auto fresh = lparam != 0 ? BuildNumberState(reinterpret_cast<const char*>(lparam),
                                                        static_cast<std::uint32_t>(wparam) & 0xFFFF)
                                     : nullptr;
            if (!fresh) {
                *result = kVemMaskRefused;
                return true;
            }
            Install(hwnd, std::move(fresh));
            *result = kVemDone;
            return true;
        }
        case VEM_GETDOUBLE: {
            if (lparam == 0) {
                *result = kVemNoState;
                return true;
            }
            const double value = std::atof(ValueChars(hwnd, s, false).c_str());
            *reinterpret_cast<double*>(lparam) = s.negative ? -value : value;
            *result = kVemDone;
            return true;
        }
        case VEM_GETINT:
        case VEM_GETLONG:
            if (lparam == 0) {
                *result = kVemNoState;
                return true;
            }
            *reinterpret_cast<std::int32_t*>(lparam) = IntegerValue(hwnd, s);
            *result = kVemDone;
            return true;
        default: return false;
    }
}

}  // namespace

LRESULT ValidateNumWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    static const detail::ClassHandlers handlers{CreateNumberState, HandleNumber, true};
    return detail::RunFrame(handlers, hwnd, message, wparam, lparam);
}

}  // namespace controls
