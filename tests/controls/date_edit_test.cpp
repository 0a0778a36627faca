// The date edit: pictures and the value, VEM_ messages, typing under the digit rules, stepping
// with its carries and wraps, Left and Right, Backspace, Delete, cut and paste; a fixed clock and
// time zone and a test win.ini.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "controls/date_calendar.h"
#include "platform/runtime/clock.h"
#include "platform/ui/host.h"
#include "platform/ui/regional_settings.h"
#include "tests/controls/validate_edit_fixture.h"

namespace controls {
namespace {

namespace ui = platform::ui;

struct Moment {
    int year, month, day, hour, minute, second;  // month 1-12
};

// The fields of VEM_GETTIME: second, minute, hour, day, month (0-11), year, weekday.
struct Time7 {
    int v[7];
    int day() const { return v[3]; }
    int month() const { return v[4] + 1; }
    int year() const { return v[5]; }
    int weekday() const { return v[6]; }
};

class DateEdit : public ValidateEditTest {
public:
    using ValidateEditTest::parent_;
    DateEdit() {
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC0", 1);
        tzset();
        WriteIntl("");
    }
    ~DateEdit() override {
        if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    static void WriteIntl(const std::string& keys) {
        std::ofstream ini(ui::WinIniPath(), std::ios::trunc);
        ini << "[Intl]\n" << keys;
    }
    void SetNow(const Moment& m) {
        std::tm tm{};
        tm.tm_year = m.year - 1900;
        tm.tm_mon = m.month - 1;
        tm.tm_mday = m.day;
        tm.tm_hour = m.hour;
        tm.tm_min = m.minute;
        tm.tm_sec = m.second;
        clock_->SetSystemTime(platform::runtime::UnixSecondsToFileTime(timegm(&tm)));
    }
    // A control of its own picture (with VES_OWNFORMAT) created at the given moment.
    HWND Own(const char* picture, const Moment& now, ui::DWORD style = VES_OWNFORMAT) {
        SetNow(now);
        return Create(kValidateDateClass, picture, style);
    }
    static Time7 Get(HWND w) {
        Time7 t{};
        EXPECT_EQ(Send(w, VEM_GETTIME, 0, t.v), kVemDone);
        return t;
    }
    static void SetTime(HWND w, const Moment& m) {
        std::tm tm{};
        tm.tm_year = m.year - 1900;
        tm.tm_mon = m.month - 1;
        tm.tm_mday = m.day;
        tm.tm_hour = m.hour;
        tm.tm_min = m.minute;
        tm.tm_sec = m.second;
        timegm(&tm);  // fills the weekday
        ASSERT_EQ(Send(w, VEM_SETTIME, 0, &tm), kVemDone);
    }
    static int CaretOf(HWND w) {
        int start = 0, end = 0;
        ui::SendMessage(w, ui::EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return start;
    }
    void Leave() { ui::SetFocus(parent_); }
    ui::HeadlessHost& Host() { return host_; }

private:
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(DateEdit, PicturesShowTheValue) {
    // hh:tt with the console's style: a 24-hour clock with the fill character before 0-9, and the
    // spin arrows' range.
    HWND clock = Own("hh:tt", {2001, 5, 6, 9, 5, 0}, 0x1018);
    EXPECT_EQ(Text(clock), "_9:05");
    int low = -1, high = -1;
    ui::GetScrollRange(clock, ui::SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(ui::GetScrollPos(clock, ui::SB_VERT), 1);
    EXPECT_EQ(ui::GetWindowStyle(clock) & 0xFFFF, 0u) << "the style word is the control's own";

    // The regional picture: m/d/yy, a 12-hour clock without leading zero, PM as s2359.
    WriteIntl("s2359=PM\n");
    SetNow({1998, 3, 7, 13, 5, 9});
    HWND regional = Create(kValidateDateClass, "ignored", 0);
    EXPECT_EQ(Text(regional), "_3/_7/98 _1:05:09 PM");
    char picture[40];
    ASSERT_EQ(Send(regional, VEM_GETMASK, sizeof picture, picture), kVemDone);
    EXPECT_STREQ(picture, "m/d/yy H:TT:SS E");

    struct Shown {
        const char* intl;
        ui::DWORD style;
        const char* picture;  // window text
        const char* shown;
    };
    const Shown table[] = {
        {"", VDS_LONGDATE, "", "Saturday , March     _7, 1998"},
        {"", VDS_DATEONLY, "", "_3/_7/98"},
        {"", VDS_TIMEONLY, "", "_1:05:09 "},
        {"iTime=1\niTLZero=1\nsTime=.\n", VDS_TIMEONLY, "", "13.05.09 "},
        {"sShortDate=dd.mm.yyyy\ns1159=am\ns2359=pm\n", 0, "", "07.03.1998 _1:05:09 pm"},
        {"", VES_OWNFORMAT | VES_SPACEFILL, "d mmm yy, ddd hhhh", " 7 Mar 98, Sat 13"},
        {"", VES_OWNFORMAT, "HHH:tt ss", "01:05 09"},
        {"", VES_OWNFORMAT, "w. dd", "w. 07"},
        {"", VES_OWNFORMAT, "dd dd", "07 dd"},
    };
    for (const Shown& c : table) {
        WriteIntl(c.intl);
        HWND w = Create(kValidateDateClass, c.picture, c.style);
        EXPECT_EQ(Text(w), c.shown) << c.intl << " style " << c.style << " " << c.picture;
        ui::DestroyWindow(w);
    }

    // A picture of literals only makes no state: the control is a plain edit.
    HWND literals = Own("--/-- w", {1998, 3, 7, 0, 0, 0});
    EXPECT_EQ(Send(literals, VEM_GETMASK, sizeof picture, picture), kVemNoState);
    EXPECT_EQ(Send(literals, VEM_GETTIME, 0, nullptr), 0);
}

TEST_F(DateEdit, AmPmTextsOfDifferentLengths) {
    WriteIntl("s1159=A\ns2359=PM\n");
    HWND w = Own("h:tt e", {1998, 3, 7, 13, 0, 0});
    EXPECT_EQ(Text(w), "_1:00 PM");
    SetTime(w, {1998, 3, 7, 1, 0, 0});
    EXPECT_EQ(Text(w), "_1:00 A ") << "no character of the PM text stays";
    // Without AM/PM texts the field has no positions and the caret never lands in it.
    WriteIntl("");
    HWND plain = Own("h:tt e", {1998, 3, 7, 13, 0, 0});
    EXPECT_EQ(Text(plain), "_1:00 ");
}

TEST_F(DateEdit, SetDataSetTimeAndSetMask) {
    HWND w = Own("mm/dd/yy", {2001, 1, 1, 0, 0, 0});
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "021498"), kVemDone);
    EXPECT_EQ(Text(w), "02/14/98");
    EXPECT_EQ(Get(w).weekday(), 6) << "14 February 1998 was a Saturday";
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "022999"), kVemDoesNotFit);
    EXPECT_EQ(Text(w), "02/14/98") << "the old text stays";
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "021598"), kVemDone);
    EXPECT_EQ(Get(w).day(), 15);
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "0215"), kVemDoesNotFit) << "fewer characters than positions";
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "130198"), kVemDoesNotFit);
    EXPECT_EQ(Send(w, VEM_SETDATA, 0, "043198"), kVemDoesNotFit) << "31 April";
    EXPECT_EQ(Entered(w), 6);
    EXPECT_EQ(Data(w), "021598");

    // WM_SETTEXT reads the characters at the field positions of the shown form.
    EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, "12/25/69"), kVemDone);
    EXPECT_EQ(Get(w).year(), 2069);
    EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, "12/25"), kVemDoesNotFit);
    EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, ""), kVemDone);
    EXPECT_EQ(Text(w), "__/__/__") << "an empty text shows the template";
    EXPECT_EQ(Get(w).year(), 2069) << "and keeps the value";

    // VEM_SETTIME and VEM_GETTIME.
    HWND full = Own("mm/dd/yyyy hh:tt:ss", {2001, 1, 1, 0, 0, 0});
    SetTime(full, {1998, 3, 7, 13, 5, 9});
    const Time7 t = Get(full);
    const int expected[7] = {9, 5, 13, 7, 2, 1998, 6};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t.v[i], expected[i]) << i;
    EXPECT_EQ(Text(full), "03/07/1998 13:05:09");
    // Values outside their fields' ranges are refused and change nothing.
    std::tm bad{};
    bad.tm_year = 98;
    bad.tm_mon = 12;
    bad.tm_mday = 1;
    EXPECT_EQ(Send(full, VEM_SETTIME, 0, &bad), kVemNoState);
    bad.tm_mon = 1;
    bad.tm_mday = 29;
    EXPECT_EQ(Send(full, VEM_SETTIME, 0, &bad), kVemNoState) << "29 February 1998";
    bad.tm_mday = 28;
    bad.tm_wday = 7;
    EXPECT_EQ(Send(full, VEM_SETTIME, 0, &bad), kVemNoState);
    EXPECT_EQ(Send(full, VEM_SETTIME, 0, nullptr), kVemNoState);
    EXPECT_EQ(Text(full), "03/07/1998 13:05:09");

    // VEM_SETMASK keeps the style word and sets the value back to now.
    SetNow({2003, 8, 9, 10, 11, 12});
    EXPECT_EQ(Send(full, VEM_SETMASK, 0, "yyyy-mm-dd"), kVemDone);
    EXPECT_EQ(Text(full), "2003-08-09");
    EXPECT_EQ(Send(full, VEM_SETMASK, 0, "::"), kVemMaskRefused);
    EXPECT_EQ(Text(full), "2003-08-09");
}

// One case of input: a picture, a starting moment, what is done, and what is then shown, stored
// and heard.
struct InputCase {
    const char* what;
    const char* picture;
    Moment now;
    std::function<void(DateEdit&, HWND)> act;
    const char* shown;
    Moment value;  // year, month, day, hour, minute, second
    int beeps;
};

class DateEditInput : public DateEdit {
public:
    void Run(const InputCase& c) {
        HWND w = Own(c.picture, c.now);
        ASSERT_NE(w, nullptr) << c.what;
        const int beeps = Host().BeepCount();
        c.act(*this, w);
        EXPECT_EQ(Text(w), c.shown) << c.what;
        const Time7 t = Get(w);
        const Moment got{t.year(), t.month(), t.day(), t.v[2], t.v[1], t.v[0]};
        EXPECT_EQ(got.year, c.value.year) << c.what;
        EXPECT_EQ(got.month, c.value.month) << c.what;
        EXPECT_EQ(got.day, c.value.day) << c.what;
        EXPECT_EQ(got.hour, c.value.hour) << c.what;
        EXPECT_EQ(got.minute, c.value.minute) << c.what;
        EXPECT_EQ(got.second, c.value.second) << c.what;
        std::tm tm{};
        tm.tm_year = c.value.year - 1900;
        tm.tm_mon = c.value.month - 1;
        tm.tm_mday = c.value.day;
        timegm(&tm);
        if (c.value.year < 2200) {
            EXPECT_EQ(t.weekday(), tm.tm_wday) << c.what;
        }
        EXPECT_EQ(Host().BeepCount() - beeps, c.beeps) << c.what;
        ui::DestroyWindow(w);
    }
    static std::function<void(DateEdit&, HWND)> At(int caret, const char* typed) {
        return [caret, typed](DateEdit& f, HWND w) {
            Select(w, caret, caret);
            f.Host().TypeText(typed);
        };
    }
    static std::function<void(DateEdit&, HWND)> Keys(int caret, std::initializer_list<int> keys, unsigned mods = 0) {
        std::vector<int> list(keys);
        return [caret, list, mods](DateEdit& f, HWND w) {
            // The arrows step the field of the saved selection: leaving the control saves it.
            Select(w, caret, caret);
            ui::SetFocus(f.parent_);
            ui::SetFocus(w);
            for (int key : list) f.Host().PressKey(key, mods);
        };
    }
};

TEST_F(DateEditInput, TypingUnderTheDigitRules) {
    const InputCase cases[] = {
        {"3 as the first February day digit beeps", "mm/dd/yyyy", {1999, 2, 10, 0, 0, 0}, At(3, "3"), "02/10/1999",
         {1999, 2, 10, 0, 0, 0}, 1},
        {"2 before a 9 in February 1999 beeps", "mm/dd/yyyy", {1999, 2, 19, 0, 0, 0}, At(3, "2"), "02/19/1999",
         {1999, 2, 19, 0, 0, 0}, 1},
        {"2 before a 9 in February 2000 is taken", "mm/dd/yyyy", {2000, 2, 19, 0, 0, 0}, At(3, "2"), "02/29/2000",
         {2000, 2, 29, 0, 0, 0}, 0},
        {"8 on the second hour position", "hh:tt", {2001, 1, 1, 9, 5, 0}, At(1, "8"), "_8:05", {2001, 1, 1, 8, 5, 0}, 0},
        {"a digit on a literal goes to the next field", "hh:tt", {2001, 1, 1, 9, 5, 0}, At(2, "4"), "_9:45",
         {2001, 1, 1, 9, 45, 0}, 0},
        {"6 as the first minute digit beeps", "hh:tt", {2001, 1, 1, 9, 5, 0}, At(3, "6"), "_9:05", {2001, 1, 1, 9, 5, 0}, 1},
        {"3 as the first 24-hour digit beeps", "hh:tt", {2001, 1, 1, 9, 5, 0}, At(0, "3"), "_9:05", {2001, 1, 1, 9, 5, 0}, 1},
        {"the day typed whole", "dd.mm.yyyy", {2001, 1, 5, 0, 0, 0}, At(0, "23"), "23.01.2001", {2001, 1, 23, 0, 0, 0}, 0},
        {"a day of 00 is never taken", "dd.mm.yyyy", {2001, 1, 10, 0, 0, 0}, At(0, "0"), "10.01.2001",
         {2001, 1, 10, 0, 0, 0}, 1},
        {"the month typed whole", "dd.mm.yyyy", {2001, 1, 5, 0, 0, 0}, At(3, "12"), "05.12.2001", {2001, 12, 5, 0, 0, 0}, 0},
        {"a year behind a 1 only 9", "dd.mm.yyyy", {2001, 1, 5, 0, 0, 0}, At(6, "18"), "05.01.1001",
         {2001, 1, 5, 0, 0, 0}, 1},
        {"a year typed whole", "dd.mm.yyyy", {2001, 1, 5, 0, 0, 0}, At(6, "1987"), "05.01.1987", {1987, 1, 5, 0, 0, 0}, 0},
        {"a last year digit that makes 29 February outside a leap year", "mm/dd/yyyy", {2000, 2, 29, 0, 0, 0},
         At(9, "1"), "02/29/2000", {2000, 2, 29, 0, 0, 0}, 1},
        {"a blank into a day with the underscore fill beeps", "d/m/yy", {2001, 1, 5, 0, 0, 0}, At(0, " "), "_5/_1/01",
         {2001, 1, 5, 0, 0, 0}, 1},
        {"a blank leads a month", "d/m/yy", {2001, 11, 5, 0, 0, 0}, At(3, " "), "_5/_1/01", {2001, 1, 5, 0, 0, 0}, 0},
        {"F picks February on 31 January", "dd mmmm yyyy", {1998, 1, 31, 0, 0, 0}, At(3, "f"), "28 February  1998",
         {1998, 2, 28, 0, 0, 0}, 0},
        {"J from January goes on to June", "dd mmm yyyy", {1998, 1, 31, 0, 0, 0}, At(3, "J"), "30 Jun 1998",
         {1998, 6, 30, 0, 0, 0}, 0},
        {"a letter no month begins with beeps", "dd mmm yyyy", {1998, 1, 31, 0, 0, 0}, At(3, "x"), "31 Jan 1998",
         {1998, 1, 31, 0, 0, 0}, 1},
        {"a weekday letter moves the date forward", "ddd dd/mm/yyyy", {1998, 3, 7, 0, 0, 0}, At(0, "t"),
         "Tue 10/03/1998", {1998, 3, 10, 0, 0, 0}, 0},
        {"a digit into a weekday beeps", "ddd dd/mm/yyyy", {1998, 3, 7, 0, 0, 0}, At(0, "1"), "Sat 07/03/1998",
         {1998, 3, 7, 0, 0, 0}, 1},
        {"a 12-hour hour follows the PM state", "h:tt e", {1998, 3, 7, 14, 0, 0}, At(0, "11"), "11:00 ",
         {1998, 3, 7, 23, 0, 0}, 0},
    };
    for (const InputCase& c : cases) Run(c);
}

TEST_F(DateEditInput, SteppingWithCarriesAndWraps) {
    const InputCase cases[] = {
        {"23:xx up gives _0:xx, the date stays", "dd hh:tt", {2001, 1, 5, 23, 30, 0}, Keys(3, {ui::VK_UP}), "05 _0:30",
         {2001, 1, 5, 0, 30, 0}, 0},
        {"31 December 9999 up gives 1 January 1900", "dd/mm/yyyy", {2001, 1, 1, 0, 0, 0},
         [](DateEdit& f, HWND w) { DateEdit::SetTime(w, {9999, 12, 31, 0, 0, 0}); DateEditInput::Keys(0, {ui::VK_UP})(f, w); },
         "01/01/1900", {1900, 1, 1, 0, 0, 0}, 0},
        {"and back down", "dd/mm/yyyy", {1900, 1, 1, 0, 0, 0}, Keys(0, {ui::VK_DOWN}), "31/12/9999",
         {9999, 12, 31, 0, 0, 0}, 0},
        {"31 January 1999 month up", "dd/mm/yyyy", {1999, 1, 31, 0, 0, 0}, Keys(3, {ui::VK_UP}), "28/02/1999",
         {1999, 2, 28, 0, 0, 0}, 0},
        {"31 January 2000 month up", "dd/mm/yyyy", {2000, 1, 31, 0, 0, 0}, Keys(3, {ui::VK_UP}), "29/02/2000",
         {2000, 2, 29, 0, 0, 0}, 0},
        {"29 February 2000 year up", "dd/mm/yyyy", {2000, 2, 29, 0, 0, 0}, Keys(6, {ui::VK_UP}), "28/02/2001",
         {2001, 2, 28, 0, 0, 0}, 0},
        {"a two-digit 2069 up gives 1970", "dd/mm/yy", {2069, 6, 1, 0, 0, 0}, Keys(6, {ui::VK_UP}), "01/06/70",
         {1970, 6, 1, 0, 0, 0}, 0},
        {"a two-digit 1970 down gives 2069", "dd/mm/yy", {1970, 6, 1, 0, 0, 0}, Keys(6, {ui::VK_DOWN}), "01/06/69",
         {2069, 6, 1, 0, 0, 0}, 0},
        {"seconds carry into minutes and hours", "hh:tt:ss", {2001, 1, 1, 9, 59, 59}, Keys(6, {ui::VK_UP}), "10:00:00",
         {2001, 1, 1, 10, 0, 0}, 0},
        {"and back", "hh:tt:ss", {2001, 1, 1, 0, 0, 0}, Keys(6, {ui::VK_DOWN}), "23:59:59", {2001, 1, 1, 23, 59, 59}, 0},
        {"a step from behind a field steps that field", "hh:tt", {2001, 1, 1, 9, 5, 0}, Keys(2, {ui::VK_UP}), "10:05",
         {2001, 1, 1, 10, 5, 0}, 0},
        {"a weekday steps the date", "ddd dd/mm/yyyy", {1998, 2, 28, 0, 0, 0}, Keys(0, {ui::VK_UP}), "Sun 01/03/1998",
         {1998, 3, 1, 0, 0, 0}, 0},
        {"the spin arrows step the saved field", "hh:tt", {2001, 1, 1, 9, 5, 0},
         [](DateEdit& f, HWND w) {
             DateEditInput::Keys(3, {})(f, w);
             ui::SendMessage(w, ui::WM_VSCROLL, ui::SB_LINEUP, 0);
             ui::SendMessage(w, ui::WM_VSCROLL, ui::SB_LINEUP, 0);
             ui::SendMessage(w, ui::WM_VSCROLL, ui::SB_PAGEDOWN, 0);
             ui::SendMessage(w, ui::WM_VSCROLL, ui::SB_THUMBTRACK, 0);
             EXPECT_EQ(ui::GetScrollPos(w, ui::SB_VERT), 0) << "no range was set without VDS_SPIN";
         },
         "_9:06", {2001, 1, 1, 9, 6, 0}, 0},
    };
    for (const InputCase& c : cases) Run(c);
}

TEST_F(DateEditInput, LeftRightBackspaceDeleteCutAndPaste) {
    auto paste = [](int start, int end, const char* clip) {
        return [=](DateEdit&, HWND w) {
            PutOnClipboard(w, clip);
            Select(w, start, end);
            ui::SendMessage(w, ui::WM_PASTE);
        };
    };
    const InputCase cases[] = {
        {"Left on the first field keeps the caret", "hh:tt", {2001, 1, 1, 9, 5, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 0, 0);
             f.Host().PressKey(ui::VK_LEFT);
             EXPECT_EQ(DateEdit::CaretOf(w), 0);
         },
         "_9:05", {2001, 1, 1, 9, 5, 0}, 0},
        {"Right on the last field keeps the caret", "hh:tt", {2001, 1, 1, 9, 5, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 4, 4);
             f.Host().PressKey(ui::VK_RIGHT);
             EXPECT_EQ(DateEdit::CaretOf(w), 4);
         },
         "_9:05", {2001, 1, 1, 9, 5, 0}, 0},
        {"Right goes to the next field and completes the one left", "hh:tt", {2001, 1, 1, 9, 5, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 3, 3);
             f.Host().TypeText("\b\b");
             EXPECT_EQ(DateEdit::Text(w), "_9:05") << "a literal before the caret: beep";
             Select(w, 5, 5);
             f.Host().TypeText("\b");
             EXPECT_EQ(DateEdit::Text(w), "_9:0_");
             Select(w, 0, 0);
             f.Host().PressKey(ui::VK_RIGHT);
             EXPECT_EQ(DateEdit::CaretOf(w), 3);
             f.Host().PressKey(ui::VK_RIGHT);
             EXPECT_EQ(DateEdit::CaretOf(w), 3);
         },
         "_9:00", {2001, 1, 1, 9, 0, 0}, 2},
        {"Left from the minutes to the hours", "hh:tt", {2001, 1, 1, 9, 5, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 4, 4);
             f.Host().PressKey(ui::VK_LEFT);
             EXPECT_EQ(DateEdit::CaretOf(w), 0);
         },
         "_9:05", {2001, 1, 1, 9, 5, 0}, 0},
        {"a day emptied and left completes to its first day", "dd.mm.yyyy", {2001, 1, 25, 0, 0, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 0, 2);
             f.Host().TypeText("\b");
             EXPECT_EQ(DateEdit::Text(w), "__.01.2001");
             f.Leave();
         },
         "01.01.2001", {2001, 1, 1, 0, 0, 0}, 0},
        {"Delete on a minute's first digit moves the second forward", "hh:tt", {2001, 1, 1, 9, 35, 0},
         Keys(3, {ui::VK_DELETE}), "_9:5_", {2001, 1, 1, 9, 35, 0}, 0},
        {"Delete on the day's first digit under the digit rules", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 0, 0);
             f.Host().PressKey(ui::VK_DELETE);
         },
         "19.02.2001", {2001, 2, 19, 0, 0, 0}, 1},
        {"Delete on a four-digit year changes nothing", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 6, 6);
             f.Host().PressKey(ui::VK_DELETE);
         },
         "19.02.2001", {2001, 2, 19, 0, 0, 0}, 1},
        {"Delete on a month name beeps", "dd mmm", {2001, 2, 19, 0, 0, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 3, 3);
             f.Host().PressKey(ui::VK_DELETE);
         },
         "19 Feb", {2001, 2, 19, 0, 0, 0}, 1},
        {"cut empties the cut digits", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0},
         [](DateEdit& f, HWND w) {
             Select(w, 6, 12);
             f.Host().PressKey(ui::VK_DELETE, ui::kModShift);
             std::string clip;
             ui::OpenClipboard(w);
             ui::GetClipboardText(&clip);
             ui::CloseClipboard();
             EXPECT_EQ(clip, "2001") << "the selection is cut at the field's end";
         },
         "19.02.____", {2001, 2, 19, 0, 0, 0}, 0},
        {"a pasted valid field is stored", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0}, paste(6, 10, "1999"), "19.02.1999",
         {1999, 2, 19, 0, 0, 0}, 0},
        {"a pasted invalid field beeps and the old text comes back", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0},
         paste(3, 5, "13"), "19.02.2001", {2001, 2, 19, 0, 0, 0}, 1},
        {"a text shorter than the selection fails", "dd.mm.yyyy", {2001, 2, 19, 0, 0, 0}, paste(6, 10, "19"),
         "19.02.2001", {2001, 2, 19, 0, 0, 0}, 1},
        {"a pasted weekday moves the date forward", "ddd dd.mm.yyyy", {1998, 3, 7, 0, 0, 0}, paste(0, 3, "Mon"),
         "Mon 09.03.1998", {1998, 3, 9, 0, 0, 0}, 0},
    };
    for (const InputCase& c : cases) Run(c);
}

TEST_F(DateEdit, WeekdaysAgreeWithTheCLibrary) {
    auto c_library = [](long long day_number) {
        const std::time_t t = static_cast<std::time_t>(day_number * 86400);
        std::tm tm{};
        gmtime_r(&t, &tm);
        return tm;
    };
    const long long first = -25567;  // 1 January 1900
    const long long y2101 = 47847;   // 1 January 2101
    const long long y10000 = 2932897;
    // The rule itself over every day to 2100 and a sample to 9999.
    for (long long d = first; d < y10000; d += d < y2101 ? 1 : 97) {
        const std::tm tm = c_library(d);
        ASSERT_EQ(detail::WeekdayOf(tm.tm_year + 1900, tm.tm_mon, tm.tm_mday), tm.tm_wday)
            << tm.tm_year + 1900 << "-" << tm.tm_mon + 1 << "-" << tm.tm_mday;
    }
    // And as the control answers it, for a sample.
    HWND w = Own("mm/dd/yyyy", {2001, 1, 1, 0, 0, 0});
    for (long long d = first; d < y10000; d += 24989) {
        const std::tm tm = c_library(d);
        char data[40];
        std::snprintf(data, sizeof data, "%02d%02d%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
        ASSERT_EQ(Send(w, VEM_SETDATA, 0, data), kVemDone) << data;
        EXPECT_EQ(Get(w).weekday(), tm.tm_wday) << data;
    }
}

}  // namespace
}  // namespace controls
