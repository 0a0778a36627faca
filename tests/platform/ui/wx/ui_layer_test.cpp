// The ui layer's logic without a window: message box styles, field checks, dialog layout in
// dialog units, command routing with its hook, accelerator key texts, a view's own scroll bars,
// the URL launcher's table, the per-user profile, and the termination signals in the headless
// host.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/event_loop.h"
#include "platform/ui/host.h"
#include "platform/ui/messages.h"
#include "platform/ui/wx/accelerator_keys.h"
#include "platform/ui/wx/app_profile.h"
#include "platform/ui/wx/application.h"
#include "platform/ui/wx/command_routing.h"
#include "platform/ui/wx/common_dialog_logic.h"
#include "platform/ui/wx/control_font.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/doc_view.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/resources.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pango_font.h"
#include "platform/ui/wx/tray_tip.h"
#include "platform/ui/wx/validation.h"
#include "tests/support/headless_ui.h"
#include "tests/support/machine_root.h"

namespace platform::ui {
namespace {

std::vector<int> Codes(const MessageBoxLayout& layout) {
    std::vector<int> codes;
    for (const MessageButton& b : layout.buttons) codes.push_back(b.code);
    return codes;
}

TEST(MessageBoxLayoutTest, EachButtonSetGivesItsCodesDefaultAndEscape) {
    struct Case {
        UINT style;
        std::vector<int> codes;
        int default_index;
        int escape;
        MessageIcon icon;
    } cases[] = {
        {MB_OK, {IDOK}, 0, IDOK, MessageIcon::kNone},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, 0, IDCANCEL, MessageIcon::kQuestion},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, 1, -1, MessageIcon::kNone},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, 2, IDCANCEL,
         MessageIcon::kExclamation},
        {MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, {IDYES, IDNO}, 1, -1, MessageIcon::kStop},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, {IDRETRY, IDCANCEL}, 0, IDCANCEL, MessageIcon::kInformation},
        // A default button past the set falls back to the first; an unknown set reads as OK.
        {MB_OK | MB_DEFBUTTON3, {IDOK}, 0, IDOK, MessageIcon::kNone},
        {0x0000000Bu, {IDOK}, 0, IDOK, MessageIcon::kNone},
    };
    for (const Case& c : cases) {
        const MessageBoxLayout layout = LayoutOfMessageBox(c.style);
        EXPECT_EQ(Codes(layout), c.codes) << std::hex << c.style;
        EXPECT_EQ(layout.default_index, c.default_index) << std::hex << c.style;
        EXPECT_EQ(layout.escape_code, c.escape) << std::hex << c.style;
        EXPECT_EQ(layout.icon, c.icon) << std::hex << c.style;
    }
}

TEST(MessageBoxTest, AnswersMinusOneWithoutPresenterAndUsesTheProgramTitle) {
    SetMessageBoxPresenter({});
    EXPECT_EQ(MessageBox("text", "caption", MB_OK), -1);
    std::string seen_caption;
    SetMessageBoxPresenter([&](std::string_view, std::string_view caption, const MessageBoxLayout&) {
        seen_caption = caption;
        return IDNO;
    });
    SetProgramTitle("Vantrel Console");
    EXPECT_EQ(MessageBox("Save?", {}, MB_YESNO), IDNO);
    EXPECT_EQ(seen_caption, "Vantrel Console");
    SetMessageBoxPresenter({});
}

TEST(ValidationTest, FieldChecksAnswerTheQuotedTexts) {
    std::int64_t n = 0;
    EXPECT_EQ(ParseIntegerField(" 42 ", &n), std::nullopt);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(ParseIntegerField("-7", &n), std::nullopt);
    EXPECT_EQ(n, -7);
    for (const char* bad : {"", "  ", "4x", "1.5", "--3", "99999999999999999999"}) {
        EXPECT_EQ(ParseIntegerField(bad, &n), "Please enter an integer.") << bad;
    }
    EXPECT_EQ(CheckIntegerRange(5, 1, 10), std::nullopt);
    EXPECT_EQ(CheckIntegerRange(1, 1, 10), std::nullopt);
    EXPECT_EQ(CheckIntegerRange(11, 1, 10), "Please enter an integer between 1 and 10.");
    EXPECT_EQ(CheckIntegerRange(-1, 0, 65535), "Please enter an integer between 0 and 65535.");
    double d = 0;
    EXPECT_EQ(CheckNumberField("2.5", 0, 100, &d), std::nullopt);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(CheckNumberField("100.5", 0, 100, &d), "Please enter a number between 0 and 100.");
    EXPECT_EQ(CheckNumberField("abc", 0.5, 99.75, &d), "Please enter a number between 0.5 and 99.75.");
    EXPECT_EQ(CheckMaxChars("abcd", 4), std::nullopt);
    EXPECT_EQ(CheckMaxChars("abcde", 4), "Please enter no more than 4 characters.");
}

TEST(DialogLayoutTest, DialogUnitsMapToPixelsOfTheBaseUnits) {
    struct Case {
        DialogBaseUnits units;
        int x, y, cx, cy;
        RECT expected;
    } cases[] = {
        // The other platform's MS Sans Serif 8 at 96 pixels per inch: 6 by 13.
        {{6, 13}, 7, 7, 50, 14, {11, 11, 86, 34}},  // 10.5 rounds up
        {{6, 13}, 0, 0, 4, 8, {0, 0, 6, 13}},
        {{6, 13}, 129, 150, 50, 14, {194, 244, 269, 267}},
        // Larger units: the same table grows in proportion.
        {{7, 16}, 7, 7, 50, 14, {12, 14, 100, 42}},
        {{8, 16}, 1, 1, 1, 1, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapDialogRect(c.x, c.y, c.cx, c.cy, c.units), c.expected) << c.x << "," << c.y;
    }
}

TEST(DialogLayoutTest, TheSubstituteFontGivesBaseUnitsAndFoldingShortensTheDialog) {
    const DialogBaseUnits units = BaseUnitsOfFont("MS Sans Serif", 8);
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 8);
    EXPECT_GE(units.cy, 11);
    EXPECT_LE(units.cy, 17);
    DialogTemplate dialog;
    dialog.cx = 200;
    dialog.cy = 160;
    dialog.folded_cy = 90;
    ControlTemplate above;
    above.y = 20;
    ControlTemplate below;
    below.y = 100;
    EXPECT_FALSE(BelowFold(above, dialog));
    EXPECT_TRUE(BelowFold(below, dialog));
    EXPECT_EQ(DialogClientSize(dialog, units, true).cy, DialogYToPixels(90, units));
    EXPECT_EQ(DialogClientSize(dialog, units, false).cy, DialogYToPixels(160, units));
}

// The width of a text drawn through the gdi layer in a LOGFONT.
int GdiTextWidth(const gdi::LOGFONT& lf, const std::string& text) {
    gdi::ImageSurface surface(8, 8);
    gdi::DeviceContext& dc = surface.BeginPaint();
    const gdi::Font font = gdi::CreateFontIndirect(lf);
    const gdi::Font old = dc.Select(font);
    gdi::Size extent;
    dc.GetTextExtentPoint32(text, &extent);
    dc.Select(old);
    gdi::DeleteObject(font);
    surface.EndPaint();
    return extent.cx;
}

TEST(ControlFontTest, AControlsFontHasTheCharacterHeightTheGdiLayerGivesItsLogFont) {
    struct Case {
        std::int32_t height;
        std::int32_t weight;
        std::uint8_t italic;
        const char* face;
        int pixels;  // 0: worked out from the cell below
        int weight_shown;
    } cases[] = {
        {-9, 400, 0, "MS Sans Serif", 9, 400},  // 7 points: the character height itself
        {-13, 700, 1, "Arial", 13, 700},
        {0, 0, 0, "", 16, 400},                 // the default: 12 points
        {16, 400, 0, "Arial", 0, 400},          // a cell of 16: the character is smaller
        {-11, 5000, 0, "Courier New", 11, 1000},
    };
    for (const Case& c : cases) {
        gdi::LOGFONT lf;
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.SetFaceName(c.face);
        const ControlFont font = ControlFontOf(lf);
        EXPECT_EQ(font.family, gdi::ResolveFontFamily(c.face, 0)) << c.height;
        EXPECT_EQ(font.weight, c.weight_shown) << c.height;
        EXPECT_EQ(font.italic, c.italic != 0) << c.height;
        EXPECT_DOUBLE_EQ(font.points, font.pixel_height * 0.75) << c.height;
        if (c.pixels != 0) {
            EXPECT_EQ(font.pixel_height, c.pixels) << c.height;
            continue;
        }
        EXPECT_LT(font.pixel_height, c.height);
        EXPECT_GT(font.pixel_height, c.height * 2 / 3);
        // Drawn at that character height, a text is as wide as in the LOGFONT of the cell (but
        // for the rounding of the height to whole pixels).
        gdi::LOGFONT em = lf;
        em.lfHeight = -font.pixel_height;
        const std::string text = "Mail the weekly report";
        const double ratio = static_cast<double>(GdiTextWidth(em, text)) / GdiTextWidth(lf, text);
        EXPECT_NEAR(ratio, 1.0, 0.04);
    }
}

class Target : public CommandTarget {
public:
    Target(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void Handles(int id) {
        OnCommand(id, [this, id] { log_->push_back(name_ + ":" + std::to_string(id)); });
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST(CommandRoutingTest, ACommandGoesAlongTheChainAndTheHookIsOfferedItFirst) {
    std::vector<std::string> log;
    Target view("view", &log), doc("doc", &log), frame("frame", &log), main("main", &log), app("app", &log),
        other("other", &log);
    view.Handles(1);
    doc.Handles(2);
    frame.Handles(3);
    main.Handles(4);
    app.Handles(5);
    doc.Handles(1);  // the view, earlier in the chain, wins
    other.Handles(2);
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&view, &doc, &frame, &main, &app}; });
    for (int id = 1; id <= 6; ++id) router.Route(id);
    EXPECT_EQ(log, (std::vector<std::string>{"view:1", "doc:2", "frame:3", "main:4", "app:5"}));
    log.clear();
    router.SetHook([&](int id) -> CommandTarget* { return id == 2 || id == 3 ? &other : nullptr; });
    EXPECT_TRUE(router.Route(2));
    EXPECT_TRUE(router.Route(3));  // offered to the hook's target, which passes it on
    EXPECT_FALSE(router.Route(6));
    EXPECT_EQ(log, (std::vector<std::string>{"other:2", "frame:3"}));
}

TEST(CommandRoutingTest, UpdateHandlersSetStateAndUnhandledCommandsAreDisabled) {
    CommandTarget view, app;
    bool can_delete = false;
    view.OnCommand(10, [] {});
    view.OnUpdateCommand(10, [&](CommandState& s) {
        s.enabled = can_delete;
        s.text = can_delete ? "&Delete row" : "&Delete";
    });
    app.OnUpdateCommand(11, [](CommandState& s) { s.checked = true; });
    app.OnCommand(12, [] {});
    CommandRouter router;
    router.SetChain([&] { return std::vector<CommandTarget*>{&view, nullptr, &app}; });
    CommandState s = router.Update(10);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.text, "&Delete");
    can_delete = true;
    s = router.Update(10);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.text, "&Delete row");
    EXPECT_TRUE(router.Update(11).checked);
    EXPECT_TRUE(router.Update(12).enabled);
    EXPECT_FALSE(router.Update(13).enabled);
}

TEST(LauncherTest, OnlyPlainWebAddressesReachXdgOpenAsOneArgument) {
    std::vector<std::vector<std::string>> runs;
    const ProgramRunner old = SetProgramRunner([&](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://host/a?b=c&d=e;f", true},
        {"ftp://files.example.com/pub", true},
        {"news:comp.lang.c", true},
        {"https://host/$(reboot)`id`", true},  // no shell sees it: one argument as it stands
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b", false},
        {"-http://x", false},
        {"--help", false},
        {"http://a b", false},
        {"http://a\tb", false},
        {"http://a\nb", false},
        {"http://a\x7f", false},
        {"http:", false},
        {"httpx://host", false},
        {"www.example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        runs.clear();
        EXPECT_EQ(OpenUrl(c.url), c.accepted) << c.url;
        if (c.accepted) {
            ASSERT_EQ(runs.size(), 1u) << c.url;
            EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(runs.empty()) << c.url;
        }
    }
    SetProgramRunner(old);
}

TEST(LauncherTest, HelpOpensOnlyAnInstalledPage) {
    test_support::ScopedMachineRoot root;
    std::vector<std::vector<std::string>> runs;
    const ProgramRunner old = SetProgramRunner([&](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return true;
    });
    const std::string folder = root.Root() + "/help";
    std::filesystem::create_directories(folder);
    { std::FILE* f = std::fopen((folder + "/131.html").c_str(), "w"); std::fclose(f); }
    SetHelpFolder(folder);
    EXPECT_FALSE(OpenHelp(132));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(OpenHelp(131));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", folder + "/131.html"}));
    SetHelpFolder({});
    SetProgramRunner(old);
}

TEST(AppProfileTest, EachProgramHasItsFileUnderItsMakersKey) {
    test_support::ScopedMachineRoot root;
    EXPECT_EQ(AppProfilePath("Vantrel Software", "vtl"), root.ConfigHome() + "/vantrel/Vantrel Software/vtl.ini");
    profile::Profile admin = AppProfile("Orbisal", "vradmin");
    ASSERT_EQ(admin.WriteString("Tip", "StartUp", "0"), profile::Error::kSuccess);
    EXPECT_TRUE(std::filesystem::exists(root.ConfigHome() + "/vantrel/Orbisal/vradmin.ini"));
    EXPECT_EQ(AppProfile("Orbisal", "vradmin").GetInt("tip", "startup", 1), 0);
}

TEST(ApplicationTest, EmbeddedAndAutomatedStartsTurnTheSplashOff) {
    struct Case {
        std::vector<std::string> args;
        bool splash;
        std::vector<std::string> rest;
    } cases[] = {
        {{}, true, {}},
        {{"/Embedding"}, false, {}},
        {{"-automation", "report.vtr"}, false, {"report.vtr"}},
        {{"/EMBEDDING", "-x"}, false, {"-x"}},
        {{"/Embeddings"}, true, {"/Embeddings"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.ShowSplash(), c.splash) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(line.arguments, c.rest);
    }
}

TEST(ApplicationTest, ExitHooksRunOnceInReverseOrderAndAFailedStartStillRunsThem) {
    test_support::ScopedMachineRoot root;
    Application app("Vantrel Software", "vtl", "Vantrel");
    EXPECT_EQ(ProgramTitle(), "Vantrel");
    EXPECT_EQ(app.ProfilePath(), root.ConfigHome() + "/vantrel/Vantrel Software/vtl.ini");
    std::vector<std::string> log;
    app.AddStartHook([&] { log.push_back("start1"); return true; });
    app.AddStartHook([&] { log.push_back("start2"); return false; });
    app.AddStartHook([&] { log.push_back("start3"); return true; });
    app.AddExitHook([&] { log.push_back("exit1"); });
    app.AddExitHook([&] { log.push_back("exit2"); });
    EXPECT_EQ(app.Run(), 1);
    app.RunExitHooks();
    EXPECT_EQ(log, (std::vector<std::string>{"start1", "start2", "exit2", "exit1"}));
}

// SIGTERM from a shutdown, SIGINT from Ctrl+C, SIGHUP from the terminal going: each posts the
// main window's close once to the GUI thread.
class TerminationSignalTest : public test_support::HeadlessUiTest {
protected:
    // Runs the loop until `done`, or until a watchdog wakes it at a generous deadline.
    bool LoopUntil(const std::function<bool()>& done) {
        std::atomic<bool> expired{false};
        std::mutex mutex;
        std::condition_variable finished_cv;
        bool finished = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished_cv.wait_for(lock, std::chrono::seconds(30), [&] { return finished; })) {
                expired = true;
                PostToGuiThread([] {});
            }
        });
        RunLoopUntil([&] { return done() || expired; });
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        finished_cv.notify_one();
        watchdog.join();
        return done();
    }
};

TEST_F(TerminationSignalTest, EachSignalRunsTheCloseOnceOnTheGuiThread) {
    Application app("Vantrel Software", "vtl", "Vantrel");
    int closes = 0;
    bool on_gui_thread = true;
    app.SetCloseMainWindow([&] {
        ++closes;
        on_gui_thread = on_gui_thread && IsGuiThread();
    });
    ASSERT_TRUE(app.HandleTerminationSignal());
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal_number));
        closes = 0;
        ASSERT_EQ(::raise(signal_number), 0);
        ASSERT_TRUE(LoopUntil([&] { return closes > 0; }));
        host_.RunUntilIdle();
        EXPECT_EQ(closes, 1);
    }
    EXPECT_TRUE(on_gui_thread);
}

TEST(AcceleratorKeyTest, KeyTextsReadAsKeyAndModifiers) {
    const struct {
        const char* text;
        std::optional<AcceleratorKey> key;
    } cases[] = {
        {"F1", AcceleratorKey{VK_F1, 0}},
        {"Shift+F1", AcceleratorKey{VK_F1, kModShift}},
        {"F6", AcceleratorKey{VK_F1 + 5, 0}},
        {"Shift+F6", AcceleratorKey{VK_F1 + 5, kModShift}},
        {"Ctrl+Alt+U", AcceleratorKey{'U', kModControl | kModAlt}},
        {"Ctrl+Alt+T", AcceleratorKey{'T', kModControl | kModAlt}},
        {"Alt+Ctrl+t", AcceleratorKey{'T', kModControl | kModAlt}},
        {"CONTROL+p", AcceleratorKey{'P', kModControl}},
        {"F12", AcceleratorKey{VK_F12, 0}},
        {"Del", AcceleratorKey{VK_DELETE, 0}},
        {"Shift+PgDn", AcceleratorKey{VK_NEXT, kModShift}},
        {"Ctrl+5", AcceleratorKey{'5', kModControl}},
        {"", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"+U", std::nullopt},
        {"Hyper+U", std::nullopt},
        {"Ctrl+Keypad", std::nullopt},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"F01", std::nullopt},
        {"Ctrl+Ctrl+U", std::nullopt},
        {"Ctrl+U+Alt", std::nullopt},
        {"Ctrl Alt U", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAcceleratorKey(c.text), c.key) << '"' << c.text << '"';
}

class BlankView : public View {
public:
    void OnDraw(gdi::DeviceContext&) override {}
};

TEST(ViewTest, ScrollBarSettingsMadeBeforeAWindowAreKeptAndReadBack) {
    BlankView view;
    EXPECT_FALSE(view.ScrollsItself());
    EXPECT_FALSE(view.IsScrollBarShown(SB_VERT));

    EXPECT_TRUE(view.SetScrollRange(SB_VERT, 0, 40));
    EXPECT_EQ(view.SetScrollPos(SB_VERT, 55), 0);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 40) << "kept within the range";
    EXPECT_TRUE(view.IsScrollBarShown(SB_VERT)) << "a range shows the bar";
    EXPECT_TRUE(view.ScrollsItself());
    EXPECT_TRUE(view.SetScrollRange(SB_VERT, 0, 10));
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 10) << "a narrower range moves the position in";

    EXPECT_TRUE(view.SetScrollRange(SB_HORZ, 5, 95));
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 5);
    EXPECT_TRUE(view.ShowScrollBar(SB_HORZ, false));
    EXPECT_FALSE(view.IsScrollBarShown(SB_HORZ));
    int min = 0, max = 0;
    ASSERT_TRUE(view.GetScrollRange(SB_HORZ, &min, &max));
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 95) << "hiding keeps the range";
    EXPECT_TRUE(view.ShowScrollBar(SB_HORZ, true));
    EXPECT_TRUE(view.IsScrollBarShown(SB_HORZ));
    EXPECT_TRUE(view.SetScrollRange(SB_HORZ, 0, 0));
    EXPECT_FALSE(view.IsScrollBarShown(SB_HORZ)) << "an empty range hides the bar";

    EXPECT_FALSE(view.SetScrollRange(SB_VERT, 10, 9));
    EXPECT_FALSE(view.SetScrollRange(2, 0, 10)) << "no such bar";
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 10);

    // The window, once there, hears of each later change of a bar.
    std::vector<int> changed;
    view.scroll_bar_hook = [&](int bar) { changed.push_back(bar); };
    view.SetScrollPos(SB_VERT, 3);
    view.ShowScrollBar(SB_HORZ, false);
    EXPECT_EQ(changed, (std::vector<int>{SB_VERT, SB_HORZ}));
}

TEST(TrayTipTest, ATipKeepsAtMost63Characters) {
    EXPECT_EQ(TrayTip("Vantrel: monitoring"), "Vantrel: monitoring");
    const std::string long_tip(80, 'x');
    EXPECT_EQ(TrayTip(long_tip), std::string(63, 'x'));
    // Never half a character.
    std::string accented(62, 'a');
    accented += "\xc3\xa9z";
    EXPECT_EQ(TrayTip(accented), std::string(62, 'a'));
}

TEST(CommonDialogLogicTest, ASavedFileGetsTheDefaultExtensionOnlyWithoutOne) {
    EXPECT_EQ(WithDefaultExtension("/home/u/report", "pdf"), "/home/u/report.pdf");
    EXPECT_EQ(WithDefaultExtension("/home/u/report.txt", "pdf"), "/home/u/report.txt");
    EXPECT_EQ(WithDefaultExtension("/home/u.d/report", "csv"), "/home/u.d/report.csv");
    EXPECT_EQ(WithDefaultExtension("/home/u/report", ""), "/home/u/report");
}

TEST(CommonDialogLogicTest, AChosenFontBecomesALogFontAndBack) {
    ChosenFont chosen{"Arial", 12, true, true, false, true};
    const gdi::LOGFONT lf = LogFontOf(chosen);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.FaceName(), "Arial");
    const ChosenFont back = ChosenFontOf(lf);
    EXPECT_EQ(back.points, 12);
    EXPECT_TRUE(back.bold);
    EXPECT_TRUE(back.italic);
    EXPECT_FALSE(back.underline);
    gdi::LOGFONT cell;
    cell.lfHeight = 20;  // a cell height: 16 pixels of character, 12 points
    EXPECT_EQ(ChosenFontOf(cell).points, 12);
}

TEST(ResourcesTest, ImagesAreFoundByIdAsPngOrBmp) {
    test_support::ScopedMachineRoot root;
    const std::string folder = root.Root() + "/resources";
    std::filesystem::create_directories(folder);
    gdi::ImageSurface image(32, 16);
    ASSERT_EQ(image.WritePng(folder + "/130.png"), fs::Error::kSuccess);
    SetResourceFolder(folder);
    EXPECT_EQ(ResourceFolder("vtl"), folder);
    const gdi::Bitmap found = LoadResourceImage("vtl", 130);
    EXPECT_TRUE(static_cast<bool>(found));
    EXPECT_FALSE(static_cast<bool>(LoadResourceImage("vtl", 131)));
    if (found) gdi::DeleteObject(found);
    SetResourceFolder({});
}

// The images of this folder's resource_images/, copied by the build's helper into
// resources/ui_resource_test/ beside the test programs as it copies each program's: found there
// with no folder set.
TEST(ResourcesTest, ImagesCopiedBesideTheProgramsAreFoundWithoutAFolderSet) {
    SetResourceFolder({});
    const gdi::Bitmap png = LoadResourceImage("ui_resource_test", 1);
    const gdi::Bitmap bmp = LoadResourceImage("ui_resource_test", 2);
    ASSERT_TRUE(static_cast<bool>(png));
    ASSERT_TRUE(static_cast<bool>(bmp));
    EXPECT_EQ(gdi::GetBitmapSize(png).cx, 3);
    EXPECT_EQ(gdi::GetBitmapSize(png).cy, 2);
    EXPECT_EQ(gdi::GetBitmapSize(bmp).cx, 2);
    EXPECT_EQ(gdi::GetBitmapSize(bmp).cy, 4);
    gdi::DeleteObject(png);
    gdi::DeleteObject(bmp);
    EXPECT_FALSE(static_cast<bool>(LoadResourceImage("ui_resource_test", 3)));
    EXPECT_FALSE(static_cast<bool>(LoadResourceImage("vtl_no_such_program", 1)));
}

}  // namespace
}  // namespace platform::ui
