// The number edit: typed input, keys, clipboard, VEM_ messages and the currency forms, as tables
// of cases, each on a fresh control.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/ui/host.h"
#include "platform/ui/regional_settings.h"
#include "tests/controls/validate_edit_fixture.h"

namespace controls {
namespace {

namespace ui = platform::ui;

class NumberEdit : public ValidateEditTest {
public:
    // Leaves the control so that it normalises.
    void Leave() { ui::SetFocus(parent_); }
    ui::HeadlessHost& Host() { return host_; }
    static double Double(HWND w) {
        double v = -1;
        EXPECT_EQ(Send(w, VEM_GETDOUBLE, 0, &v), kVemDone);
        return v;
    }
    static std::int32_t Int(HWND w, UINT message = VEM_GETINT) {
        std::int32_t v = -1;
        EXPECT_EQ(Send(w, message, 0, &v), kVemDone);
        return v;
    }
};

std::string Trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST_F(NumberEdit, CasesOfTypingKeysClipboardAndSetting) {
    struct Case {
        const char* what;
        const char* mask;
        std::uint32_t style;
        std::function<void(NumberEdit&, HWND)> act;
        const char* shown;
        double value;
        int beeps;
    };
    auto type = [](const char* t) { return [t](NumberEdit& f, HWND) { f.Host().TypeText(t); f.Leave(); }; };
    auto set = [](const char* t, LRESULT expected) {
        return [t, expected](NumberEdit&, HWND w) { EXPECT_EQ(Send(w, VEM_SETDATA, 0, t), expected) << t; };
    };
    auto paste = [](const char* t) {
        return [t](NumberEdit& f, HWND w) { PutOnClipboard(w, t); ui::SendMessage(w, ui::WM_PASTE); f.Leave(); };
    };
    const Case cases[] = {
        {"the template", "#####.##", 0, [](NumberEdit&, HWND) {}, " __,___.__", 0, 0},
        {"1234 typed and left", "#####.##", 0, type("1234"), " _1,234.00", 1234.0, 0},
        {"one minus makes it negative", "#####.##", 0, type("12-"), " ___-12.00", -12.0, 0},
        {"a second minus makes it positive", "#####.##", 0,
         [](NumberEdit& f, HWND w) {
             f.Host().TypeText("12-");
             f.Leave();
             ui::SetFocus(w);
             Select(w, 1, 1);
             f.Host().TypeText("-");
             f.Leave();
         },
         " ____12.00", 12.0, 0},
        {"typing behind the point goes to the decimals", "###.##", 0, type("1.5"), " __1.50", 1.5, 0},
        {"a point without decimal places beeps", "###", 0, type("1.2"), " _12", 12.0, 1},
        {"a letter beeps", "###", 0, type("1x\xE9"), " __1", 1.0, 2},
        {"space fill", "####", VES_SPACEFILL, type("5"), "     5", 5.0, 0},
        {"without separators", "#####", VNS_NOTHOUSANDS, type("12345"), " 12345", 12345.0, 0},
        {"nothing typed, nothing normalised", "##.#", 0, type(""), " __._", 0, 0},
        {"VEM_SETDATA of 123456 into five places", "#####.##", 0, set("123456", kVemDoesNotFit), " __,___.__", 0, 0},
        {"VEM_SETDATA of 12.345 into two decimals", "#####.##", 0, set("12.345", kVemDoesNotFit), " __,___.__", 0, 0},
        {"VEM_SETDATA of (12)", "#####.##", 0, set("(12)", kVemDone), " ___-12.00", -12.0, 0},
        {"VEM_SETDATA of -.5", "###.##", 0, set("-.5", kVemDone), " _-0.50", -0.5, 0},
        {"VEM_SETDATA refuses a letter", "###", 0, set("1a", kVemDoesNotFit), " ___", 0, 0},
        {"an empty VEM_SETDATA sets 0", "###", 0, set("", kVemDone), " __0", 0, 0},
        {"WM_SETTEXT takes the shown form back", "#####.##", 0,
         [](NumberEdit&, HWND w) { EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, " _-1,234.50"), kVemDone); }, " -1,234.50",
         -1234.5, 0},
        {"an empty WM_SETTEXT sets 0", "##.#", 0,
         [](NumberEdit&, HWND w) { EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, ""), kVemDone); }, " _0.0", 0, 0},
        {"pasting 1.5 beeps", "###.##", 0, paste("1.5"), " ___.__", 0, 1},
        {"pasting digits with blanks", "#####.##", 0, paste("1 2\n"), " ____12.00", 12.0, 0},
        {"pasting a negative amount", "#####.##", 0, paste("(34)"), " ___-34.00", -34.0, 0},
        {"a paste that does not fit does nothing", "##", 0, paste("123"), " __", 0, 0},
        {"backspace", "###", 0,
         [set](NumberEdit& f, HWND w) { set("123", kVemDone)(f, w); Select(w, 4, 4); f.Host().TypeText("\b"); f.Leave(); },
         " _12", 12.0, 0},
        {"delete moves decimals across the point", "###.##", 0,
         [set](NumberEdit& f, HWND w) { set("12.34", kVemDone)(f, w); Select(w, 3, 3); f.Host().PressKey(ui::VK_DELETE); f.Leave(); },
         " _13.40", 13.4, 0},
        {"cut", "###", 0,
         [set](NumberEdit& f, HWND w) { set("123", kVemDone)(f, w); Select(w, 1, 3); f.Host().PressKey(ui::VK_DELETE, ui::kModShift); f.Leave(); },
         " __3", 3.0, 0},
        {"currency, negative form 0", "#####.##", VNS_CURRENCY | VES_OWNFORMAT | VES_NEGFORM0, set("-1234", kVemDone),
         " ($1,234.00) ", -1234.0, 0},
        {"currency template shows the positive decoration", "##", VNS_CURRENCY | VES_OWNFORMAT,
         [](NumberEdit&, HWND) {}, " $__  ", 0, 0},
    };
    for (const Case& c : cases) {
        HWND w = Create(kValidateNumClass, c.mask, c.style);
        ASSERT_NE(w, nullptr) << c.what;
        const int beeps = Host().BeepCount();
        c.act(*this, w);
        EXPECT_EQ(Text(w), c.shown) << c.what;
        EXPECT_DOUBLE_EQ(Double(w), c.value) << c.what;
        EXPECT_EQ(Host().BeepCount() - beeps, c.beeps) << c.what;
        ui::DestroyWindow(w);
    }
}

TEST_F(NumberEdit, GettersMasksAndCounts) {
    HWND w = Create(kValidateNumClass, "#####.##");
    EXPECT_EQ(ui::GetWindowStyle(w) & 0xFFFF, 0u);
    Send(w, VEM_SETDATA, 0, "12.99");
    EXPECT_EQ(Int(w), 12);
    EXPECT_EQ(Int(w, VEM_GETLONG), 12);
    EXPECT_EQ(Entered(w), 5);
    EXPECT_EQ(Data(w), "12.99");
    Send(w, VEM_SETDATA, 0, "-7");
    EXPECT_EQ(Int(w), -7);
    char mask[16];
    EXPECT_EQ(Send(w, VEM_GETMASK, sizeof mask, mask), kVemDone);
    EXPECT_STREQ(mask, "#####.##");

    // Beyond 32 bits the integer getters hold at the limit.
    EXPECT_EQ(Send(w, VEM_SETMASK, VNS_NOTHOUSANDS, "###########"), kVemDone);
    Send(w, VEM_SETDATA, 0, "99999999999");
    EXPECT_EQ(Int(w), 2147483647);
    Send(w, VEM_SETDATA, 0, "-99999999999");
    EXPECT_EQ(Int(w, VEM_GETLONG), -2147483647 - 1);

    // The display must stay below 80 positions; a refused mask keeps the old state.
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, std::string(79, '#').c_str()), kVemMaskRefused);
    EXPECT_EQ(Send(w, VEM_SETMASK, VNS_NOTHOUSANDS, std::string(79, '#').c_str()), kVemMaskRefused);
    EXPECT_EQ(Send(w, VEM_SETMASK, VNS_NOTHOUSANDS | VNS_CURRENCY, std::string(76, '#').c_str()), kVemMaskRefused);
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, "#.#."), kVemMaskRefused);
    EXPECT_EQ(Send(w, VEM_SETMASK, 0, ".##"), kVemMaskRefused);
    EXPECT_EQ(Int(w, VEM_GETLONG), -2147483647 - 1) << "the old state stays";
    EXPECT_EQ(Send(w, VEM_SETMASK, VNS_NOTHOUSANDS | VNS_CURRENCY, std::string(75, '#').c_str()), kVemDone);
    EXPECT_EQ(Text(w).size(), 79u);
    EXPECT_EQ(Send(w, VEM_SETMASK, VNS_NOTHOUSANDS, std::string(78, '#').c_str()), kVemDone);
    EXPECT_EQ(Send(w, ui::WM_SETTEXT, 0, nullptr), kVemNoState);

    HWND refused = Create(kValidateNumClass, std::string(79, '#'));
    EXPECT_EQ(Send(refused, VEM_GETDOUBLE, 0, nullptr), kVemNoState) << "a refused mask at creation: no state";
}

TEST_F(NumberEdit, CurrencyFormsFromStyleBitsAndRegionalSettings) {
    struct Form {
        std::uint32_t style;
        const char* intl;  // the [Intl] keys written to win.ini; null: none
        const char* value;
        const char* shown;
    };
    const std::uint32_t own = VNS_CURRENCY | VES_OWNFORMAT;
    const Form forms[] = {
        {own, nullptr, "1.5", "$1.5"},
        {own | VES_POSFORM1, nullptr, "1.5", "1.5$"},
        {own | VES_POSFORM1 | VES_POSFORM2, nullptr, "1.5", "$ 1.5"},
        {own | VES_POSFORM3 | VES_POSFORM1, nullptr, "1.5", "1.5 $"},
        {own | VES_NEGFORM0 | VES_NEGFORM1, nullptr, "-1.5", "($1.5)"},
        {own | VES_NEGFORM1, nullptr, "-1.5", "-$1.5"},
        {own, nullptr, "-1.5", "$-1.5"},
        {own | VES_NEGFORM3 | VES_NEGFORM7, nullptr, "-1.5", "$1.5-"},
        {own | VES_NEGFORM7, nullptr, "-1.5", "1.5$-"},
        {VNS_CURRENCY, "iNegCurr=4\nsCurrency=$\n", "-1.5", "(1.5$)"},
        {VNS_CURRENCY, "iNegCurr=5\nsCurrency=$\n", "-1.5", "-1.5$"},
        {VNS_CURRENCY, "iNegCurr=6\nsCurrency=$\n", "-1.5", "1.5-$"},
        {VNS_CURRENCY, "iCurrency=3\nsCurrency=EUR\n", "1.5", "1.5 E"},
        {VNS_CURRENCY, nullptr, "-1.5", "$-1.5"},
        {0, "sThousand=.\n", "1234", "1.234"},
    };
    for (const Form& f : forms) {
        {
            std::ofstream ini(ui::WinIniPath(), std::ios::trunc);
            ini << "[Intl]\n" << (f.intl ? f.intl : "");
        }
        HWND w = Create(kValidateNumClass, f.style & VNS_CURRENCY ? "#.#" : "####", f.style);
        ASSERT_EQ(Send(w, VEM_SETDATA, 0, f.value), kVemDone) << f.shown;
        EXPECT_EQ(Trimmed(Text(w)), f.shown) << f.value << " style " << f.style;
        ui::DestroyWindow(w);
    }
}

}  // namespace
}  // namespace controls
