// The date edit ("ToolsOrb-ValidateDate"): one complete date and time shown in a picture of fields
// (day, month, year, weekday, hour, minute, second, AM/PM) and literals. Input works on one field
// at a time and every change keeps the stored value a calendar date; the shown text may run ahead
// of the value while a field is being typed and is brought back to it when the field is left.

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <vector>

#include "controls/date_calendar.h"
#include "controls/validate_edit.h"
#include "controls/validate_frame.h"
#include "platform/runtime/clock.h"
#include "platform/strings/cp1252.h"
#include "platform/ui/regional_settings.h"
#include "platform/ui/window.h"

namespace controls {
namespace ui = platform::ui;
using detail::ValidateState;

namespace {

constexpr std::size_t kMaxPicture = 79;
constexpr std::size_t kMaxAmPmText = 9;
constexpr std::size_t kClipboardLimit = 80;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
// Two-digit years are read in this window (70-99: 1970-1999, 00-69: 2000-2069).
constexpr int kTwoDigitFirst = 1970;

// The fields in the order the state keeps their positions.
enum Field : int { kMonth, kDay, kWeekday, kYear, kHour, kMinute, kSecond, kAmPm, kFieldCount, kLiteral = -1 };
constexpr char kFieldLetters[kFieldCount] = {'M', 'D', 'W', 'Y', 'H', 'T', 'S', 'E'};

// Names in English whatever the locale; the long forms are padded to the field's nine positions.
constexpr const char* kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[12] = {"January  ", "February ", "March    ", "April    ",
                                         "May      ", "June     ", "July     ", "August   ",
                                         "September", "October  ", "November ", "December "};
constexpr const char* kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[7] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                      "Thursday ", "Friday   ", "Saturday "};

struct DateValue {
    int month = 0;  // 0-11
    int day = 1;
    int weekday = 1;  // 0 = Sunday
    int year = kFirstYear;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct DateEditState : ValidateState {
    std::string picture;
    std::string display_template;
    std::string field_letters;
    std::string working;  // the shown text
    std::vector<Field> kinds;  // per display position
    char fill = '_';
    std::string am_text;
    std::string pm_text;
    std::uint32_t saved_selection = 0;  // start in the low 16 bits, end in the high 16 bits
    DateValue value;
    int ampm_state = -1;  // 1 AM, 2 PM, -1 none
    std::array<int, kFieldCount> position{};  // first display index of each field, -1 when absent
    int month_form = 0;    // 1 "m", 2 "mm", 3 "mmm", 4 "mmmm"
    int day_form = 0;      // 1 "d", 2 "dd"
    int weekday_form = 0;  // 1 "ddd", 2 "dddd"
    int year_form = 0;     // 1 "yy", 2 "yyyy"
    int hour_form = 0;     // 1 12-hour with fill, 2 24-hour with fill, 3 12-hour with "0", 4 24-hour with "0"
    int ampm_mode = 0;     // 1 with a 12-hour clock, -1 with a 24-hour clock, 0 no AM/PM field
    std::uint32_t style = 0;
    int limit = 0;

    bool Has(Field f) const { return position[f] >= 0; }
    int Length() const { return static_cast<int>(working.size()); }
    bool TwelveHour() const { return hour_form == 1 || hour_form == 3; }
    bool MonthByName() const { return month_form >= 3; }
    int Width(Field f) const {
        switch (f) {
            case kMonth: return month_form == 3 ? 3 : month_form == 4 ? 9 : 2;
            case kWeekday: return weekday_form == 1 ? 3 : 9;
            case kYear: return year_form == 1 ? 2 : 4;
            case kAmPm: return static_cast<int>(std::max(am_text.size(), pm_text.size()));
            default: return 2;
        }
    }
    // Fields whose positions take digits.
    bool Numeric(Field f) const {
        return f == kDay || f == kHour || f == kMinute || f == kSecond || f == kYear || (f == kMonth && !MonthByName());
    }
    // Whether the field's first position shows a blank for a one-digit value.
    bool LeadBlank(Field f) const {
        return (f == kDay && day_form == 1) || (f == kMonth && month_form == 1) || (f == kHour && (hour_form == 1 || hour_form == 2));
    }
    Field KindAt(int p) const { return p >= 0 && p < Length() ? kinds[static_cast<std::size_t>(p)] : kLiteral; }
};

using detail::MonthLength;
using detail::WeekdayOf;
bool IsLeap(int year) { return detail::IsLeapYear(year); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

DateValue Now() {
    const std::time_t now = static_cast<std::time_t>(platform::runtime::SystemTimeAsUnixSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    DateValue v;
    v.month = local.tm_mon;
    v.day = local.tm_mday;
    v.weekday = local.tm_wday;
    v.year = local.tm_year + 1900;
    v.hour = local.tm_hour;
    v.minute = local.tm_min;
    v.second = std::min(local.tm_sec, 59);
    return v;
}

// ---- Showing ----

void PutTwo(std::string& text, int at, int value, char lead) {
    text[static_cast<std::size_t>(at)] = value < 10 ? lead : static_cast<char>('0' + value / 10 % 10);
    text[static_cast<std::size_t>(at) + 1] = static_cast<char>('0' + value % 10);
}

void PutName(std::string& text, int at, const char* name, int width) {
    for (int i = 0; i < width; ++i) text[static_cast<std::size_t>(at + i)] = name[i];
}

void ShowField(DateEditState& s, Field f) {
    if (!s.Has(f)) return;
    std::string& t = s.working;
    const int at = s.position[f];
    const DateValue& v = s.value;
    switch (f) {
        case kDay: PutTwo(t, at, v.day, s.day_form == 1 ? s.fill : '0'); break;
        case kMonth:
            if (s.month_form == 3) PutName(t, at, kShortMonths[v.month], 3);
            else if (s.month_form == 4) PutName(t, at, kLongMonths[v.month], 9);
            else PutTwo(t, at, v.month + 1, s.month_form == 1 ? s.fill : '0');
            break;
        case kWeekday: PutName(t, at, s.weekday_form == 1 ? kShortDays[v.weekday] : kLongDays[v.weekday], s.Width(kWeekday)); break;
        case kYear:
            if (s.year_form == 1) {
                PutTwo(t, at, v.year % 100, '0');
            } else {
                for (int i = 3, y = v.year; i >= 0; --i, y /= 10) t[static_cast<std::size_t>(at + i)] = static_cast<char>('0' + y % 10);
            }
            break;
        case kHour:
            if (s.TwelveHour()) {
                const int h = v.hour % 12 == 0 ? 12 : v.hour % 12;
                PutTwo(t, at, h, s.hour_form == 1 ? s.fill : '0');
            } else {
                PutTwo(t, at, v.hour, s.hour_form == 2 ? s.fill : '0');
            }
            break;
        case kMinute: PutTwo(t, at, v.minute, '0'); break;
        case kSecond: PutTwo(t, at, v.second, '0'); break;
        case kAmPm: {
            const int width = s.Width(kAmPm);
            std::string shown;
            if (s.hour_form == 2 || s.hour_form == 4) {
                s.ampm_state = -1;
            } else {
                s.ampm_state = v.hour >= 12 ? 2 : 1;
                shown = s.ampm_state == 2 ? s.pm_text : s.am_text;
            }
            shown.resize(static_cast<std::size_t>(width), ' ');
            t.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width), shown);
            break;
        }
        default: break;
    }
}

void RecomputeWeekday(DateEditState& s) {
    s.value.weekday = WeekdayOf(s.value.year, s.value.month, s.value.day);
    ShowField(s, kWeekday);
}

void ShowAll(DateEditState& s) {
    for (int f = 0; f < kFieldCount; ++f) ShowField(s, static_cast<Field>(f));
}

// ---- Building the state ----

std::string TimePattern(const ui::RegionalSettings& intl, char separator) {
    const int form = std::clamp(intl.iTime, 0, 1) + (intl.iTLZero == 1 ? 3 : 1);
    std::string pattern(static_cast<std::size_t>(form), 'H');
    pattern += separator;
    pattern += "TT";
    pattern += separator;
    pattern += "SS E";
    return pattern;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::unique_ptr<DateEditState> BuildDateState(const std::string& own_picture, std::uint32_t style) {
    auto s = std::make_unique<DateEditState>();
    s->style = style;
    s->fill = (style & VES_SPACEFILL) != 0 ? ' ' : '_';
    const ui::RegionalSettings intl = ui::ReadRegionalSettings();
    const char separator = intl.sTime.empty() ? ':' : intl.sTime.front();
    std::string picture = own_picture.substr(0, kMaxPicture);
    if ((style & VES_OWNFORMAT) == 0) {
        const std::string date = (style & VDS_LONGDATE) != 0 ? intl.sLongDate : intl.sShortDate;
        const std::string time = TimePattern(intl, separator);
        if ((style & VDS_DATEONLY) != 0) picture = date;
        else if ((style & VDS_TIMEONLY) != 0) picture = time;
        else if ((style & VDS_LONGDATE) != 0) picture = date;
        else picture = date + " " + time;
        picture.resize(std::min(picture.size(), kMaxPicture));
    }
    s->am_text = intl.s1159.substr(0, kMaxAmPmText);
    s->pm_text = intl.s2359.substr(0, kMaxAmPmText);
    s->picture = picture;
    s->position.fill(-1);

    // The runs of field letters and their forms.
    struct Run {
        Field field;
        std::size_t length;  // picture characters
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = Lower(picture[i]);
        std::size_t n = 1;
        while (i + n < picture.size() && Lower(picture[i + n]) == c) ++n;
        Field field = kLiteral;
        switch (c) {
            case 'd':
                field = n <= 2 ? kDay : kWeekday;
                break;
            case 'm': field = kMonth; break;
            case 'y': field = kYear; break;
            case 'h': field = kHour; break;
            case 't': field = kMinute; break;
            case 's': field = kSecond; break;
            case 'e': field = kAmPm; break;
            default: break;
        }
        // A field given twice keeps its first run; later runs stand as literals.
        bool taken = false;
        for (const Run& r : runs) taken = taken || (field != kLiteral && r.field == field);
        if (field == kLiteral || taken) {
            for (std::size_t k = 0; k < n; ++k) runs.push_back({kLiteral, 1});
        } else {
            const int len = static_cast<int>(n);
            switch (field) {
                case kDay: s->day_form = len; break;
                case kWeekday: s->weekday_form = len == 3 ? 1 : 2; break;
                case kMonth: s->month_form = std::min(len, 4); break;
                case kYear: s->year_form = len == 2 ? 1 : 2; break;
                case kHour: s->hour_form = std::min(len, 4); break;
                default: break;
            }
            runs.push_back({field, n});
        }
        i += n;
    }
    // Mark the fields present before widths are asked (a width depends on the form).
    for (const Run& r : runs)
        if (r.field != kLiteral) s->position[r.field] = 0;
    int total = 0;
    for (int f = 0; f < kFieldCount; ++f) {
        if (!s->Has(static_cast<Field>(f))) continue;
        total += s->Width(static_cast<Field>(f)) + (f == kAmPm ? 1 : 0);
    }
    if (total == 0) return nullptr;

    std::size_t picture_at = 0;
    int literals = 0;
    for (const Run& r : runs) {
        if (r.field == kLiteral) {
            s->display_template += picture[picture_at];
            s->field_letters += s->fill;
            s->kinds.push_back(kLiteral);
            ++literals;
        } else {
            s->position[r.field] = static_cast<int>(s->display_template.size());
            const int width = s->Width(r.field);
            s->display_template.append(static_cast<std::size_t>(width), r.field == kAmPm ? 'E' : s->fill);
            s->field_letters.append(static_cast<std::size_t>(width), kFieldLetters[r.field]);
            s->kinds.insert(s->kinds.end(), static_cast<std::size_t>(width), r.field);
        }
        picture_at += r.length;
    }
    s->ampm_mode = !s->Has(kAmPm) ? 0 : (s->hour_form == 2 || s->hour_form == 4) ? -1 : 1;
    s->limit = total + literals;
    s->working = s->display_template;
    s->value = Now();
    ShowAll(*s);
    return s;
}

// Shows the working text and places the caret.
void Show(HWND hwnd, const DateEditState& s) { detail::ShowText(hwnd, s.working); }

void SaveSelection(DateEditState& s, int start, int end) {
    s.saved_selection = (static_cast<std::uint32_t>(start) & 0xFFFF) | (static_cast<std::uint32_t>(end) << 16);
}
int SavedStart(const DateEditState& s) { return static_cast<int>(s.saved_selection & 0xFFFF); }
int SavedEnd(const DateEditState& s) { return static_cast<int>(s.saved_selection >> 16); }

void PlaceCaret(HWND hwnd, DateEditState& s, int at) {
    detail::SetSelection(hwnd, at, at);
    SaveSelection(s, at, at);
}

// Sets up a state on the window: the text shown, the edit's limit, the spin arrows' range.
void Present(HWND hwnd, const DateEditState& s) {
    detail::ShowText(hwnd, s.working);
    detail::CallEdit(hwnd, ui::EM_LIMITTEXT, static_cast<WPARAM>(s.limit), 0);
    if ((s.style & VDS_SPIN) != 0) {
        ui::SetScrollRange(hwnd, ui::SB_VERT, 0, 2, false);
        ui::SetScrollPos(hwnd, ui::SB_VERT, 1, true);
    }
}

std::unique_ptr<ValidateState> CreateDateState(HWND hwnd, const std::string& picture, std::uint32_t style) {
    auto s = BuildDateState(picture, style);
    if (!s) return nullptr;
    Present(hwnd, *s);
    return s;
}

// ---- Parsing ----

// Two positions of a day, hour, minute, second or numeric month: the second a digit, the first a
// digit or the fill character (read as 0).
std::optional<int> ParseTwo(const DateEditState& s, int at) {
    const char a = s.working[static_cast<std::size_t>(at)];
    const char b = s.working[static_cast<std::size_t>(at) + 1];
    if (!IsDigit(b)) return std::nullopt;
    if (a != s.fill && !IsDigit(a)) return std::nullopt;
    return (a == s.fill ? 0 : a - '0') * 10 + (b - '0');
}

std::optional<int> ParseName(const DateEditState& s, Field f, const char* const* names, int count) {
    const std::string shown = s.working.substr(static_cast<std::size_t>(s.position[f]), static_cast<std::size_t>(s.Width(f)));
    for (int i = 0; i < count; ++i)
        if (shown == std::string(names[i], shown.size())) return i;
    return std::nullopt;
}

// Parses a field of the shown text into `v`. With `checked` the field must also agree with the
// other fields of `v` (a day inside its month, 29 February only in a leap year).
bool ParseField(const DateEditState& s, Field f, bool checked, DateValue* v) {
    const int at = s.position[f];
    switch (f) {
        case kDay: {
            const auto d = ParseTwo(s, at);
            // The checked day always fits the stored month, also where the picture shows no
            // month: a day 31 in a month of 30 days is no calendar date.
            const int last = checked ? MonthLength(v->month, v->year) : 31;
            if (!d || *d < 1 || *d > last) return false;
            v->day = *d;
            return true;
        }
        case kHour: {
            const auto h = ParseTwo(s, at);
            if (!h) return false;
            if (s.TwelveHour()) {
                if (*h < 1 || *h > 12) return false;
                v->hour = (*h == 12 ? 0 : *h) + (s.ampm_mode == 1 && s.ampm_state == 2 ? 12 : 0);
            } else {
                if (*h > 23) return false;
                v->hour = *h;
            }
            return true;
        }
        case kMinute:
        case kSecond: {
            const auto m = ParseTwo(s, at);
            if (!m || *m > 59) return false;
            (f == kMinute ? v->minute : v->second) = *m;
            return true;
        }
        case kMonth: {
            std::optional<int> month;
            if (s.month_form == 3) month = ParseName(s, f, kShortMonths, 12);
            else if (s.month_form == 4) month = ParseName(s, f, kLongMonths, 12);
            else if (const auto m = ParseTwo(s, at); m && *m >= 1 && *m <= 12) month = *m - 1;
            if (!month) return false;
            if (checked && v->day > MonthLength(*month, v->year)) return false;
            v->month = *month;
            return true;
        }
        case kWeekday: {
            const auto w = s.weekday_form == 1 ? ParseName(s, f, kShortDays, 7) : ParseName(s, f, kLongDays, 7);
            if (!w) return false;
            v->weekday = *w;
            return true;
        }
        case kYear: {
            const int width = s.Width(kYear);
            int number = 0;
            for (int i = 0; i < width; ++i) {
                const char c = s.working[static_cast<std::size_t>(at + i)];
                if (!IsDigit(c)) return false;
                number = number * 10 + (c - '0');
            }
            int year = number;
            if (width == 2) year = number >= 70 ? 1900 + number : 2000 + number;
            else if (number / 100 < 19) return false;
            if (checked && v->month == 1 && v->day == 29 && !IsLeap(year)) return false;
            v->year = year;
            return true;
        }
        default: return false;
    }
}

// ---- The value as a whole ----

LRESULT SetData(HWND hwnd, DateEditState& s, const std::string& given) {
    std::vector<int> positions;
    for (int p = 0; p < s.Length(); ++p)
        if (s.KindAt(p) != kLiteral && s.KindAt(p) != kAmPm) positions.push_back(p);
    if (given.size() < positions.size()) return kVemDoesNotFit;
    const std::string old = s.working;
    for (std::size_t k = 0; k < positions.size(); ++k) s.working[static_cast<std::size_t>(positions[k])] = given[k];
    // The fields in display order.
    std::vector<std::pair<int, Field>> order;
    for (int f = 0; f < kFieldCount; ++f)
        if (f != kAmPm && s.Has(static_cast<Field>(f))) order.emplace_back(s.position[f], static_cast<Field>(f));
    std::sort(order.begin(), order.end());
    DateValue v = s.value;
    bool ok = true;
    for (const auto& [at, f] : order) ok = ok && ParseField(s, f, false, &v);
    ok = ok && v.day <= MonthLength(v.month, v.year);
    if (!ok) {
        s.working = old;
        Show(hwnd, s);
        return kVemDoesNotFit;
    }
    s.value = v;
    RecomputeWeekday(s);
    if (s.ampm_mode == 1) ShowField(s, kAmPm);
    Show(hwnd, s);
    PlaceCaret(hwnd, s, 0);
    return kVemDone;
}

LRESULT SetText(HWND hwnd, DateEditState& s, const char* given) {
    if (given == nullptr || *given == '\0') {
        s.working = s.display_template;
        Show(hwnd, s);
        return kVemDone;
    }
    const std::string text = given;
    std::string data;
    for (int p = 0; p < s.Length() && p < static_cast<int>(text.size()); ++p)
        if (s.KindAt(p) != kLiteral && s.KindAt(p) != kAmPm) data += text[static_cast<std::size_t>(p)];
    return SetData(hwnd, s, data);
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

LRESULT SetTime(HWND hwnd, DateEditState& s, const std::tm* tm) {
    if (tm == nullptr) return kVemNoState;
    const int year = tm->tm_year + 1900;
    // Names are looked up by these values, so a value outside its field's range is refused.
    if (!InRange(tm->tm_mon, 0, 11) || !InRange(year, kFirstYear, kLastYear) ||
        !InRange(tm->tm_mday, 1, MonthLength(tm->tm_mon, year)) || !InRange(tm->tm_wday, 0, 6) ||
        !InRange(tm->tm_hour, 0, 23) || !InRange(tm->tm_min, 0, 59) || !InRange(tm->tm_sec, 0, 60))
        return kVemNoState;
    s.value = {tm->tm_mon, tm->tm_mday, tm->tm_wday, year, tm->tm_hour, tm->tm_min, std::min(tm->tm_sec, 59)};
    ShowAll(s);
    Show(hwnd, s);
    return kVemDone;
}

void GetTime(const DateEditState& s, int* out) {
    const DateValue& v = s.value;
    const int values[7] = {v.second, v.minute, v.hour, v.day, v.month, v.year, v.weekday};
    std::copy(values, values + 7, out);
}

std::string EnteredChars(const DateEditState& s) {
    std::string out;
    for (int p = 0; p < s.Length(); ++p) {
        const auto c = static_cast<unsigned char>(s.working[static_cast<std::size_t>(p)]);
        if (s.KindAt(p) != kLiteral && platform::strings::IsCharAlphaNumeric(c)) out += static_cast<char>(c);
    }
    return out;
}

// ---- Finding the field of an operation ----

struct Span {
    Field field;
    int start;      // the field's first position
    int end;        // behind its last
    int sel_start;  // the selection inside the field
    int sel_end;
};

// The first day, month, year, weekday, hour, minute or second position from `start` on, the field
// around it, and the selection cut to the field (at least one position).
std::optional<Span> FindField(const DateEditState& s, int start, int end) {
    int p = std::max(start, 0);
    while (p < s.Length() && (s.KindAt(p) == kLiteral || s.KindAt(p) == kAmPm)) ++p;
    if (p >= s.Length()) return std::nullopt;
    const Field f = s.KindAt(p);
    if (f == kLiteral) return std::nullopt;  // never: the loop passed every literal
    Span span{f, s.position[f], s.position[f] + s.Width(f), p, 0};
    span.sel_end = std::min(end, span.end);
    if (span.sel_end <= span.sel_start) span.sel_end = span.sel_start + 1;
    return span;
}

// ---- Stepping ----

void AddDays(DateValue& v, int n) {
    v.day += n;
    const int length = MonthLength(v.month, v.year);
    if (v.day > length) {
        v.day -= length;
        if (++v.month == 12) {
            v.month = 0;
            v.year = v.year == kLastYear ? kFirstYear : v.year + 1;
        }
    }
}

void SubtractDay(DateValue& v) {
    if (--v.day >= 1) return;
    if (--v.month < 0) {
        v.month = 11;
        v.year = v.year == kFirstYear ? kLastYear : v.year - 1;
    }
    v.day = MonthLength(v.month, v.year);
}

void CutDay(DateValue& v) { v.day = std::min(v.day, MonthLength(v.month, v.year)); }

void StepValue(DateEditState& s, Field f, bool up) {
    DateValue& v = s.value;
    switch (f) {
        case kDay:
        case kWeekday:
            if (up) AddDays(v, 1);
            else SubtractDay(v);
            break;
        case kMonth:
            if (up && ++v.month == 12) {
                v.month = 0;
                v.year = v.year == kLastYear ? kFirstYear : v.year + 1;
            } else if (!up && --v.month < 0) {
                v.month = 11;
                v.year = v.year == kFirstYear ? kLastYear : v.year - 1;
            }
            CutDay(v);
            break;
        case kYear:
            if (s.year_form == 1) {
                // Two-digit years step inside the window they are read in, so that a stepped year
                // reads back as itself.
                const int stepped = v.year + (up ? 1 : -1) - kTwoDigitFirst;
                v.year = kTwoDigitFirst + ((stepped % 100) + 100) % 100;
            } else if (up) {
                v.year = v.year >= kLastYear ? kFirstYear : v.year + 1;
            } else {
                v.year = v.year <= kFirstYear ? kLastYear : v.year - 1;
            }
            CutDay(v);
            break;
        case kSecond:
            if (up ? ++v.second <= 59 : --v.second >= 0) break;
            v.second = up ? 0 : 59;
            [[fallthrough]];
        case kMinute:
            if (up ? ++v.minute <= 59 : --v.minute >= 0) break;
            v.minute = up ? 0 : 59;
            [[fallthrough]];
        case kHour:
            if (up) v.hour = v.hour == 23 ? 0 : v.hour + 1;
            else v.hour = v.hour == 0 ? 23 : v.hour - 1;
            break;
        default: return;
    }
    switch (f) {
        case kDay: case kWeekday: case kMonth: case kYear:
            ShowField(s, kDay);
            ShowField(s, kMonth);
            ShowField(s, kYear);
            RecomputeWeekday(s);
            break;
        default:
            ShowField(s, kSecond);
            ShowField(s, kMinute);
            ShowField(s, kHour);
            ShowField(s, kAmPm);
            break;
    }
}

// The field the arrows step: the one at the saved selection, or the one right before it when the
// saved start stands on a literal behind a field.
std::optional<Field> SteppedField(const DateEditState& s) {
    const int at = SavedStart(s);
    const Field here = s.KindAt(at);
    if (here == kAmPm) return std::nullopt;
    if (here != kLiteral) return here;
    const Field before = s.KindAt(at - 1);
    if (before != kLiteral && before != kAmPm) return before;
    if (const auto span = FindField(s, at, at)) return span->field;
    return std::nullopt;
}

void Step(HWND hwnd, DateEditState& s, bool up) {
    const auto field = SteppedField(s);
    if (!field) return;
    StepValue(s, *field, up);
    Show(hwnd, s);
    detail::SetSelection(hwnd, SavedStart(s), SavedEnd(s));
}

// ---- Typing ----

// Whether a typed digit or blank (' ') may stand at `index` of a numeric field, by the field's
// rules that keep the value a calendar date and a time of day.
bool DigitAllowed(const DateEditState& s, Field f, int index, char typed) {
    const int at = s.position[f];
    const char lead = s.LeadBlank(f) ? ' ' : '0';
    auto shown = [&](int i) {
        const char c = s.working[static_cast<std::size_t>(at + i)];
        return c == s.fill ? ' ' : c;
    };
    const bool blank = typed == ' ';
    if (blank && f == kDay && s.fill != ' ') return false;
    if (blank && (f == kMinute || f == kSecond || f == kYear)) return false;
    if (blank && index > 0) return false;
    const int t = blank ? -1 : typed - '0';
    const DateValue& v = s.value;
    const bool february = v.month == 1;
    const bool leap = IsLeap(v.year);
    const int length = MonthLength(v.month, v.year);
    const char second_char = index == 0 ? shown(1) : ' ';
    const bool second_empty = !IsDigit(second_char);
    const int x = second_empty ? -1 : second_char - '0';
    const char first = index == 1 ? shown(0) : ' ';
    const bool is_lead = typed == lead;
    switch (f) {
        case kDay:
            if (index == 0) {
                if (second_empty) return t == 1 || t == 2 || is_lead || (t == 3 && !february);
                return (is_lead && x != 0) || t == 1 || (t == 2 && !(february && !leap && x == 9)) ||
                       (t == 3 && !february && ((x == 0 && length == 30) || ((x == 0 || x == 1) && length == 31)));
            }
            if (first == lead) return t != 0;
            if (first == '1') return true;
            if (first == '2') return !(february && !leap) || t <= 8;
            if (first == '3') return (t == 0 && !february) || (t == 1 && length == 31);
            return false;
        case kMonth:
            if (index == 0) {
                if (second_empty) return t == 1 || is_lead;
                return (is_lead && x != 0) || (t == 1 && x <= 2);
            }
            if (first == '1') return t <= 2;
            return t == 1 || t >= 3 || (t == 2 && !(v.day == 29 && !leap));
        case kHour:
            if (!s.TwelveHour()) {
                if (index == 0) {
                    if (second_empty) return t == 1 || t == 2 || is_lead;
                    return is_lead || t == 1 || (t == 2 && x <= 3);
                }
                if (first == lead || first == '1') return true;
                if (first == '2') return t <= 3;
                return false;
            }
            if (index == 0) {
                if (second_empty) return t == 1 || is_lead;
                return (is_lead && x != 0) || (t == 1 && x <= 2);
            }
            if (first == '1') return t <= 2;
            return t >= 1;
        case kMinute:
        case kSecond: return index == 0 ? t <= 5 : true;
        case kYear:
            if (s.year_form == 1) return true;
            if (index == 0) return t >= 1;
            if (index == 1 && first == '1') return t == 9;
            return true;
        default: return false;
    }
}

// After a field's value changed: the fields that depend on it.
void AfterStore(DateEditState& s, Field f) {
    if (f == kDay || f == kMonth || f == kYear) RecomputeWeekday(s);
    if (f == kHour && s.ampm_mode == 1) ShowField(s, kAmPm);
}

void TypeDigit(DateEditState& s, const Span& span, unsigned char c) {
    const int index = span.sel_start - span.start;
    const char old = s.working[static_cast<std::size_t>(span.sel_start)];
    s.working[static_cast<std::size_t>(span.sel_start)] = c == ' ' ? s.fill : static_cast<char>(c);
    DateValue v = s.value;
    if (span.field == kYear && index == s.Width(kYear) - 1) {
        // The last digit of a year: a year that does not parse yet is shown without being stored.
        if (!ParseField(s, kYear, false, &v)) return;
        if (s.value.month == 1 && s.value.day == 29 && !IsLeap(v.year)) {
            s.working[static_cast<std::size_t>(span.sel_start)] = old;
            detail::Beep();
            return;
        }
        s.value = v;
        AfterStore(s, kYear);
        return;
    }
    if (ParseField(s, span.field, true, &v)) {
        s.value = v;
        AfterStore(s, span.field);
    }
}

// A letter picks the next month or weekday whose name begins with it. False when none does.
bool TypeLetter(DateEditState& s, Field f, unsigned char c) {
    const char letter = Upper(static_cast<char>(c));
    if (f == kMonth) {
        for (int k = 1; k <= 12; ++k) {
            const int month = (s.value.month + k) % 12;
            if (kShortMonths[month][0] != letter) continue;
            s.value.month = month;
            CutDay(s.value);
            ShowField(s, kMonth);
            ShowField(s, kDay);
            RecomputeWeekday(s);
            return true;
        }
        return false;
    }
    for (int k = 1; k <= 7; ++k) {
        const int weekday = (s.value.weekday + k) % 7;
        if (kShortDays[weekday][0] != letter) continue;
        AddDays(s.value, (weekday - s.value.weekday + 7) % 7);
        ShowField(s, kDay);
        ShowField(s, kMonth);
        ShowField(s, kYear);
        RecomputeWeekday(s);
        return true;
    }
    return false;
}

void Type(HWND hwnd, DateEditState& s, unsigned char c) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const auto span = FindField(s, start, end);
    if (!span) {
        detail::Beep();
        return;
    }
    int caret = 0;
    if ((detail::IsDigit(c) || c == ' ') && s.Numeric(span->field)) {
        if (!DigitAllowed(s, span->field, span->sel_start - span->start, static_cast<char>(c))) {
            detail::Beep();
            return;
        }
        TypeDigit(s, *span, c);
        caret = span->sel_start + 1;
    } else if (platform::strings::IsCharAlpha(c) && (span->field == kWeekday || (span->field == kMonth && s.MonthByName()))) {
        if (!TypeLetter(s, span->field, c)) {
            detail::Beep();
            return;
        }
        caret = span->start;
    } else {
        detail::Beep();
        return;
    }
    Show(hwnd, s);
    PlaceCaret(hwnd, s, caret);
}

// ---- Leaving a field ----

// Gives every position of a numeric field without a digit one, then stores the field when it is
// valid; a field that still makes no date shows the stored value again, so that shown text and
// value agree once the field is left.
void Complete(DateEditState& s, Field f) {
    if (!s.Numeric(f)) return;
    std::string& t = s.working;
    const auto at = static_cast<std::size_t>(s.position[f]);
    auto digitless = [&](std::size_t i) { return !IsDigit(t[at + i]); };
    switch (f) {
        case kDay:
        case kMonth: {
            const int form = f == kDay ? s.day_form : s.month_form;
            if (digitless(0)) t[at] = t[at + 1] == '0' ? '1' : (form == 1 ? s.fill : '0');
            if (digitless(1)) t[at + 1] = t[at] == '0' || t[at] == s.fill ? '1' : '0';
            break;
        }
        case kHour:
            if (digitless(0)) t[at] = s.hour_form == 1 || s.hour_form == 2 ? s.fill : '0';
            if (digitless(1)) t[at + 1] = s.TwelveHour() ? '1' : '0';
            break;
        case kMinute:
        case kSecond:
            for (std::size_t i = 0; i < 2; ++i)
                if (digitless(i)) t[at + i] = '0';
            break;
        case kYear: {
            const auto width = static_cast<std::size_t>(s.Width(kYear));
            for (std::size_t i = 0; i < width; ++i)
                if (digitless(i)) t[at + i] = width == 4 && i == 0 ? '1' : width == 4 && i == 1 ? '9' : '0';
            break;
        }
        default: break;
    }
    DateValue v = s.value;
    if (ParseField(s, f, true, &v)) {
        s.value = v;
        AfterStore(s, f);
    } else {
        ShowField(s, f);
    }
}

void CompleteAt(DateEditState& s, int start, int end) {
    if (const auto span = FindField(s, start, end)) Complete(s, span->field);
}

// The first positions of the fields that the caret can stand on, in display order.
std::vector<int> FieldStarts(const DateEditState& s) {
    std::vector<int> starts;
    for (int f = 0; f < kFieldCount; ++f)
        if (s.Has(static_cast<Field>(f)) && s.Width(static_cast<Field>(f)) > 0) starts.push_back(s.position[f]);
    std::sort(starts.begin(), starts.end());
    return starts;
}

void MoveToField(HWND hwnd, DateEditState& s, bool right) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    CompleteAt(s, start, end);
    Show(hwnd, s);
    const Field here = s.KindAt(start);
    const int here_start = here != kLiteral ? s.position[here] : start;
    const int here_end = here != kLiteral ? s.position[here] + s.Width(here) : start + 1;
    int caret = start;
    const std::vector<int> starts = FieldStarts(s);
    if (right) {
        for (int p : starts)
            if (p >= here_end) {
                caret = p;
                break;
            }
    } else {
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            if (*it < here_start) {
                caret = *it;
                break;
            }
    }
    PlaceCaret(hwnd, s, caret);
}

// ---- Backspace, Delete, cut and paste ----

void Backspace(HWND hwnd, DateEditState& s) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    int caret = start;
    if (start == end) {
        const Field before = s.KindAt(start - 1);
        if (start == 0 || before == kLiteral || !s.Numeric(before)) {
            detail::Beep();
            return;
        }
        s.working[static_cast<std::size_t>(start - 1)] = s.fill;
        caret = start - 1;
    } else {
        const auto span = FindField(s, start, end);
        if (!span || !s.Numeric(span->field)) {
            detail::Beep();
            return;
        }
        for (int i = span->sel_start; i < span->sel_end; ++i) s.working[static_cast<std::size_t>(i)] = s.fill;
        caret = span->sel_start;
    }
    Show(hwnd, s);
    PlaceCaret(hwnd, s, caret);
}

// Whether Delete in a four-digit year would move a digit forward to where it cannot stand.
bool YearDeleteRefused(const DateEditState& s, const Span& span) {
    if (s.year_form != 2) return false;
    const auto at = static_cast<std::size_t>(span.start);
    const std::string& t = s.working;
    const int index = span.sel_start - span.start;
    if (index == 0) return !(t[at + 1] >= '1' && t[at + 1] <= '9') || (t[at + 1] == '1' && t[at + 2] != '9');
    if (index == 1) return t[at] == '0' || (t[at] == '1' && t[at + 2] != '9') || !IsDigit(t[at + 2]);
    return false;
}

void DeleteKey(HWND hwnd, DateEditState& s) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const auto span = FindField(s, start, end);
    if (!span) return;
    std::string& t = s.working;
    const Field f = span->field;
    if (!s.Numeric(f)) {
        detail::Beep();
        return;
    }
    if (f == kYear) {
        if (YearDeleteRefused(s, *span)) detail::Beep();
    } else if (span->sel_end == span->end) {
        for (int i = span->sel_start; i < span->sel_end; ++i) t[static_cast<std::size_t>(i)] = s.fill;
    } else if (f == kMinute || f == kSecond) {
        const char second = t[static_cast<std::size_t>(span->start) + 1];
        if (second >= '0' && second <= '5') {
            t[static_cast<std::size_t>(span->start)] = second;
            t[static_cast<std::size_t>(span->start) + 1] = s.fill;
        }
    } else {
        // The character behind moves forward under the digit rules.
        const auto from = static_cast<std::size_t>(span->sel_end);
        const char moved = t[from];
        const char typed = moved == s.fill ? ' ' : moved;
        t[from] = s.fill;
        if ((!IsDigit(typed) && typed != ' ') || !DigitAllowed(s, f, span->sel_start - span->start, typed)) {
            t[from] = moved;
            detail::Beep();
            return;
        }
        t[static_cast<std::size_t>(span->sel_start)] = typed == ' ' ? s.fill : typed;
    }
    Show(hwnd, s);
    PlaceCaret(hwnd, s, span->sel_start);
}

void Cut(HWND hwnd, DateEditState& s) {
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const auto span = FindField(s, start, end);
    if (!span) return;
    detail::SetSelection(hwnd, span->sel_start, span->sel_end);
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 0, 0);
    detail::CallEdit(hwnd, ui::WM_CUT, 0, 0);
    detail::CallEdit(hwnd, ui::WM_SETREDRAW, 1, 0);
    if (s.Numeric(span->field))
        for (int i = span->sel_start; i < span->sel_end; ++i) s.working[static_cast<std::size_t>(i)] = s.fill;
    Show(hwnd, s);
    PlaceCaret(hwnd, s, span->sel_start);
}

void Paste(HWND hwnd, DateEditState& s) {
    std::string clip;
    if (!detail::ClipboardText(hwnd, kClipboardLimit, &clip)) {
        detail::Beep();
        return;
    }
    int start = 0, end = 0;
    detail::GetSelection(hwnd, &start, &end);
    const auto span = FindField(s, start, end);
    if (!span) return;
    const std::string old = s.working;
    const auto count = static_cast<std::size_t>(span->sel_end - span->sel_start);
    bool ok = clip.size() >= count;
    for (std::size_t k = 0; ok && k < count; ++k) s.working[static_cast<std::size_t>(span->sel_start) + k] = clip[k];
    DateValue v = s.value;
    ok = ok && ParseField(s, span->field, true, &v);
    if (!ok) {
        s.working = old;
        Show(hwnd, s);
        detail::Beep();
        return;
    }
    if (span->field == kWeekday) {
        // A pasted weekday moves the date forward to it.
        const int to = v.weekday;
        AddDays(s.value, (to - s.value.weekday + 7) % 7);
        ShowField(s, kDay);
        ShowField(s, kMonth);
        ShowField(s, kYear);
        RecomputeWeekday(s);
    } else {
        s.value = v;
        AfterStore(s, span->field);
    }
    Show(hwnd, s);
    PlaceCaret(hwnd, s, span->sel_start);
}

// ---- The messages ----

bool HandleKey(HWND hwnd, DateEditState& s, int key) {
    switch (key) {
        case ui::VK_LEFT: MoveToField(hwnd, s, false); return true;
        case ui::VK_RIGHT: MoveToField(hwnd, s, true); return true;
        case ui::VK_UP:
        case ui::VK_DOWN:
            Step(hwnd, s, key == ui::VK_UP);
            ui::SetFocus(hwnd);
            return true;
        case ui::VK_DELETE:
            if (detail::ShiftDown()) Cut(hwnd, s);
            else DeleteKey(hwnd, s);
            return true;
        case ui::VK_INSERT:
            if (detail::ShiftDown()) Paste(hwnd, s);
            return true;
        case ui::VK_BACK: Backspace(hwnd, s); return true;
        default: return false;
    }
}

bool HandleDate(HWND hwnd, ValidateState& base, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto& s = static_cast<DateEditState&>(base);
    switch (message) {
        case ui::WM_SETFOCUS:
            detail::SetSelection(hwnd, SavedStart(s), SavedEnd(s));
            s.pass_on = true;
            return true;
        case ui::WM_KILLFOCUS: {
            int start = 0, end = 0;
            detail::GetSelection(hwnd, &start, &end);
            SaveSelection(s, start, end);
            CompleteAt(s, start, end);
            Show(hwnd, s);
            detail::SetSelection(hwnd, start, end);
            s.pass_on = true;
            return true;
        }
        case ui::WM_LBUTTONDOWN: {
            int start = 0, end = 0;
            detail::GetSelection(hwnd, &start, &end);
            SaveSelection(s, start, end);
            s.pass_on = true;
            return true;
        }
        case ui::WM_LBUTTONUP: {
            int start = 0, end = 0;
            detail::GetSelection(hwnd, &start, &end);
            const int saved = SavedStart(s);
            const Field was = s.KindAt(saved);
            if (saved < s.Length() && was != kLiteral && was != kAmPm && was != s.KindAt(start)) {
                Complete(s, was);
                Show(hwnd, s);
                detail::SetSelection(hwnd, start, end);
            }
            SaveSelection(s, start, end);
            s.pass_on = true;
            return true;
        }
        case ui::WM_KEYDOWN: return HandleKey(hwnd, s, static_cast<int>(wparam));
        case ui::WM_CHAR: {
            const auto c = static_cast<unsigned char>(wparam);
            // Ctrl+X and Ctrl+V come back to the control as its own cut and paste.
            if (detail::IsPrintable(c)) Type(hwnd, s, c);
            else if (c == detail::kCtrlX) Cut(hwnd, s);
            else if (c == detail::kCtrlV) Paste(hwnd, s);
            else if (c != 8 && c != 127) return false;
            return true;
        }
        case ui::WM_VSCROLL: {
            // The position stays where it is: the arrows step the field, they do not scroll.
            const int code = static_cast<int>(wparam & 0xFFFF);
            if (code == ui::SB_LINEUP || code == ui::SB_PAGEUP || code == ui::SB_TOP) Step(hwnd, s, true);
            else if (code == ui::SB_LINEDOWN || code == ui::SB_PAGEDOWN || code == ui::SB_BOTTOM) Step(hwnd, s, false);
            return true;
        }
        case ui::WM_CUT: Cut(hwnd, s); return true;
        case ui::WM_PASTE: Paste(hwnd, s); return true;
        case ui::WM_SETTEXT: *result = SetText(hwnd, s, reinterpret_cast<const char*>(lparam)); return true;
        case VEM_GETENTEREDCOUNT: *result = detail::CountOut(EnteredChars(s).size(), lparam); return true;
        case VEM_GETDATA: *result = detail::CopyOut(EnteredChars(s), wparam, lparam); return true;
        case VEM_SETDATA:
            *result = lparam == 0 ? kVemNoState : SetData(hwnd, s, reinterpret_cast<const char*>(lparam));
            return true;
        case VEM_GETMASK: *result = detail::CopyOut(s.picture, wparam, lparam); return true;
        case VEM_SETMASK: {
            auto fresh = lparam != 0 ? BuildDateState(reinterpret_cast<const char*>(lparam), s.style) : nullptr;
            if (!fresh) {
                *result = kVemMaskRefused;
                return true;
            }
            Present(hwnd, *fresh);
            detail::SetState(hwnd, std::move(fresh));
            *result = kVemDone;
            return true;
        }
        case VEM_SETTIME: *result = SetTime(hwnd, s, reinterpret_cast<const std::tm*>(lparam)); return true;
        case VEM_GETTIME:
            // The caller passes room for seven ints; a null pointer gets nothing written.
            if (lparam != 0) GetTime(s, reinterpret_cast<int*>(lparam));
            *result = kVemDone;
            return true;
        default: return false;
    }
}

}  // namespace

LRESULT ValidateDateWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    static const detail::ClassHandlers handlers{CreateDateState, HandleDate, true};
    return detail::RunFrame(handlers, hwnd, message, wparam, lparam);
}

}  // namespace controls
