// The ui layer's windows under a display (label gui): a message box asked for by another thread,
// a dialog laid out from its table, its validation and folding, and the print preview.
// Screenshots go to test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/gdi/objects.h"
#include "platform/ui/wx/resources.h"
#include "platform/strings/string_table.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/validation.h"
#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_message_box.h"
#include "platform/ui/wx/wx_preview.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;
using test_support::WhenReady;
using test_support::Click;
using test_support::Control;

wxButton* ButtonLabelled(wxWindow* parent, const wxString& label) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(child); b != nullptr && b->GetLabel() == label) return b;
    }
    return nullptr;
}

std::string LabelText(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child)) return std::string(t->GetLabel().utf8_str());
    }
    return {};
}

class WxDialogsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        InstallWxMessageBoxes();
        SetProgramTitle("Vantrel");
    }
    void TearDown() override {
        SetMessageBoxPresenter({});
        WxUiTest::TearDown();
    }
};

TEST_F(WxDialogsTest, AMessageBoxAskedByAnotherThreadBlocksItUntilRetryIsPressed) {
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = MessageBoxFromAnyThread("The server did not answer. Try again?", {},
                                         MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    });
    // The box runs its modal loop inside the GUI thread's dispatch: the test acts from a timer.
    bool screenshot = false;
    WhenReady press([] { return OpenMessageBox() != nullptr && OpenMessageBox()->IsShown(); }, [&] {
        screenshot = !test_support::SaveScreenshot(OpenMessageBox(), "message_box").empty();
        EXPECT_EQ(answer.load(), 0) << "the caller went on before the answer";
        EXPECT_EQ(std::string(OpenMessageBox()->GetTitle().utf8_str()), "Vantrel");
        wxButton* retry = ButtonLabelled(OpenMessageBox(), "&Retry");
        ASSERT_NE(retry, nullptr);
        Click(retry);
    });
    ASSERT_TRUE(LoopUntil([&] { return answer.load() != 0; }, 20s));
    worker.join();
    EXPECT_EQ(answer.load(), IDRETRY);
    EXPECT_TRUE(screenshot);
}

// A message box by string id: the string's text, the program title as caption, the set's buttons.
TEST_F(WxDialogsTest, AMessageBoxByStringIdShowsItsTextUnderTheProgramTitle) {
    static constexpr strings::StringEntry kStrings[] = {
        {2011, "This IP network is already in the list."},
        {2012, "You have reached maximum number of subnets.\nCannot add any more subnets."},
    };
    strings::RegisterStringTable("vradmin-box-test", kStrings);
    std::string caption, text;
    std::vector<std::string> buttons;
    WhenReady press([] { return OpenMessageBox() != nullptr && OpenMessageBox()->IsShown(); }, [&] {
        caption = std::string(OpenMessageBox()->GetTitle().utf8_str());
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* t = dynamic_cast<wxStaticText*>(child)) text += std::string(t->GetLabel().utf8_str());
                if (auto* b = dynamic_cast<wxButton*>(child)) buttons.emplace_back(b->GetLabel().utf8_str());
                walk(child);
            }
        };
        walk(OpenMessageBox());
        test_support::SaveScreenshot(OpenMessageBox(), "message_box_by_id");
        Click(ButtonLabelled(OpenMessageBox(), "OK"));
    });
    EXPECT_EQ(MessageBoxById("vradmin-box-test", 2012, MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_TRUE(press.Done());
    EXPECT_EQ(caption, "Vantrel");
    EXPECT_EQ(text, "You have reached maximum number of subnets.\nCannot add any more subnets.");
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

// A dialog of the administration program's kind: fields, a list, options, and an "&Advanced"
// part below the fold.
DialogTemplate SettingsTable() {
    DialogTemplate t;
    t.id = 130;
    t.caption = "Alert Settings";
    t.cx = 220;
    t.cy = 170;
    t.folded_cy = 100;
    t.unfold_id = 1050;
    auto add = [&](ControlKind kind, std::string text, int id, int x, int y, int cx, int cy, unsigned style = 0) {
        t.controls.push_back(Control(kind, std::move(text), id, x, y, cx, cy, style));
        return &t.controls.back();
    };
    add(ControlKind::kStatic, "&Threshold (KB):", -1, 7, 9, 60, 8);
    add(ControlKind::kEdit, "100", 1001, 70, 7, 50, 12)->limit = 6;
    add(ControlKind::kStatic, "&Name:", -1, 7, 25, 60, 8);
    add(ControlKind::kEdit, "", 1002, 70, 23, 80, 12);
    add(ControlKind::kListBox, "", 1003, 7, 41, 143, 40, kSorted);
    add(ControlKind::kDefaultButton, "OK", IDOK, 163, 7, 50, 14);
    add(ControlKind::kButton, "Cancel", IDCANCEL, 163, 24, 50, 14);
    add(ControlKind::kButton, "&Advanced >>", 1050, 163, 41, 50, 14);
    add(ControlKind::kCheckBox, "&Mail the alert", 1004, 7, 85, 80, 10);
    add(ControlKind::kGroupBox, "Repeat", -1, 7, 102, 206, 44);
    add(ControlKind::kRadioButton, "&Once", 1010, 14, 114, 60, 10, kGroupStart);
    add(ControlKind::kRadioButton, "&Hourly", 1011, 14, 128, 60, 10);
    add(ControlKind::kThreeStateCheckBox, "&Log", 1012, 90, 114, 60, 10);
    add(ControlKind::kClass, "", 1013, 90, 128, 60, 12)->class_name = "edit";
    add(ControlKind::kProgressBar, "", 1014, 7, 152, 206, 10);
    return t;
}

TEST_F(WxDialogsTest, ADialogTableLaysItsControlsOutAtTheirPixelRectangles) {
    Dialog dialog(SettingsTable());
    ASSERT_TRUE(dialog.Create());
    dialog.Unfold();
    dialog.Show(true);
    test_support::Settle();
    const DialogBaseUnits units = dialog.BaseUnits();
    for (const ControlTemplate& c : dialog.Table().controls) {
        if (c.id < 0 || c.kind == ControlKind::kComboBox) continue;
        EXPECT_EQ(dialog.ControlPixels(c.id), ControlRect(c, units)) << c.id;
    }
    const wxSize client = dialog.Window()->GetClientSize();
    EXPECT_EQ(client.x, DialogXToPixels(220, units));
    EXPECT_EQ(client.y, DialogYToPixels(170, units));

    // Control access by id.
    EXPECT_EQ(dialog.GetText(1001), "100");
    dialog.SetText(1002, "Night shift");
    EXPECT_EQ(dialog.GetText(1002), "Night shift");
    dialog.AddItem(1003, "zeta", 26);
    dialog.AddItem(1003, "alpha", 1);
    EXPECT_EQ(dialog.ItemCount(1003), 2);
    EXPECT_EQ(dialog.ItemData(1003, 0), 1) << "sorted: alpha first, with its data";
    dialog.SetSelection(1003, 1);
    EXPECT_EQ(dialog.GetSelection(1003), 1);
    dialog.SetCheck(1012, 2);
    EXPECT_EQ(dialog.GetCheck(1012), 2);
    dialog.SetRadioIndex(1010, 1);
    EXPECT_EQ(dialog.GetRadioIndex(1010), 1);
    dialog.Enable(1004, false);
    EXPECT_FALSE(dialog.IsEnabled(1004));
    dialog.SetText(1013, "core edit");
    EXPECT_EQ(dialog.GetText(1013), "core edit");
    dialog.Focus(1002);
    test_support::Settle();
    EXPECT_EQ(dialog.FocusedId(), 1002);
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dialog").empty());
}

TEST_F(WxDialogsTest, AFoldedDialogOpensFoldedAndUnfoldsWithAdvanced) {
    Dialog dialog(SettingsTable());
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    test_support::Settle();
    const DialogBaseUnits units = dialog.BaseUnits();
    EXPECT_TRUE(dialog.Folded());
    EXPECT_EQ(dialog.Window()->GetClientSize().y, DialogYToPixels(100, units));
    EXPECT_FALSE(dialog.IsControlShown(1010));
    EXPECT_TRUE(dialog.IsControlShown(1004));
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dialog_folded").empty());
    Click(dialog.ControlWindow(1050));
    ASSERT_TRUE(LoopUntil([&] { return !dialog.Folded(); }));
    test_support::Settle();
    EXPECT_EQ(dialog.Window()->GetClientSize().y, DialogYToPixels(170, units));
    EXPECT_TRUE(dialog.IsControlShown(1010));
    EXPECT_FALSE(dialog.IsEnabled(1050));
}

TEST_F(WxDialogsTest, AFailedCheckShowsItsTextKeepsTheDialogAndFocusesTheField) {
    Dialog dialog(SettingsTable());
    std::string shown;
    dialog.on_ok = [&](Dialog& d) {
        std::int64_t value = 0;
        if (auto error = ParseIntegerField(d.GetText(1001), &value)) return d.ValidationFailed(1001, *error);
        if (auto error = CheckIntegerRange(value, 1, 65535)) return d.ValidationFailed(1001, *error);
        return true;
    };
    int code = 0;
    int focused_after = 0;
    // Inside DoModal: type a bad value, press OK, read and close the message box, then fix the
    // value and press OK again.
    WhenReady bad([&] { return dialog.Window() != nullptr && dialog.Window()->IsShown(); }, [&] {
        dialog.SetText(1001, "12x");
        dialog.Focus(1002);
        Click(dialog.ControlWindow(IDOK));
    });
    WhenReady answer([&] { return OpenMessageBox() != nullptr && OpenMessageBox()->IsShown(); }, [&] {
        shown = LabelText(OpenMessageBox());
        test_support::SaveScreenshot(OpenMessageBox(), "validation_message");
        OpenMessageBox()->EndModal(IDOK);
    });
    WhenReady fix([&] { return answer.Done() && OpenMessageBox() == nullptr; }, [&] {
        focused_after = dialog.FocusedId();
        EXPECT_TRUE(dialog.Window()->IsShown()) << "the dialog closed on a failed check";
        dialog.SetText(1001, "70000");
        Click(dialog.ControlWindow(IDOK));
    });
    WhenReady range([&] { return fix.Done() && OpenMessageBox() != nullptr && OpenMessageBox()->IsShown(); }, [&] {
        EXPECT_EQ(LabelText(OpenMessageBox()), "Please enter an integer between 1 and 65535.");
        OpenMessageBox()->EndModal(IDOK);
        dialog.SetText(1001, "512");
        wxTheApp->CallAfter([&] { Click(dialog.ControlWindow(IDOK)); });
    });
    code = dialog.DoModal();
    EXPECT_EQ(shown, "Please enter an integer.");
    EXPECT_EQ(focused_after, 1001);
    EXPECT_TRUE(range.Done());
    EXPECT_EQ(code, IDOK);
}

TEST_F(WxDialogsTest, EscapeCancelsAModalDialog) {
    Dialog dialog(SettingsTable());
    bool cancelled = false;
    dialog.on_cancel = [&](Dialog&) { cancelled = true; };
    WhenReady escape([&] { return dialog.Window() != nullptr && dialog.Window()->IsShown(); }, [&] {
        dialog.Focus(1002);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled);
}

class FramedView : public PrintableView {
public:
    bool OnPreparePrinting(PrintInfo& info) override {
        info.max_page = 3;
        return true;
    }
    void OnPrint(gdi::DeviceContext& dc, PrintInfo& info) override {
        const int inch = dc.GetDeviceCaps(gdi::LOGPIXELSX);
        const gdi::Rect r = info.draw_rect;
        gdi::Brush frame = gdi::CreateSolidBrush(gdi::Rgb(0, 0, 0));
        dc.FrameRect(gdi::Rect{r.left + inch / 2, r.top + inch / 2, r.right - inch / 2, r.bottom - inch / 2}, frame);
        gdi::DeleteObject(frame);
        gdi::LOGFONT lf;
        lf.lfHeight = -inch / 4;
        lf.SetFaceName("Arial");
        gdi::Font font = gdi::CreateFontIndirect(lf);
        const gdi::Font old = dc.Select(font);
        dc.TextOut(inch, inch, "Top sites - page " + std::to_string(info.current_page) + " of 3");
        dc.Select(old);
        gdi::DeleteObject(font);
        gdi::Brush bar = gdi::CreateSolidBrush(gdi::Rgb(40, 80, 160));
        for (int i = 0; i < 8; ++i) {
            dc.FillRect(gdi::Rect{inch, inch * 3 / 2 + i * inch / 3, inch + (8 - i) * inch / 2 / info.current_page,
                                  inch * 3 / 2 + i * inch / 3 + inch / 5},
                        bar);
        }
        gdi::DeleteObject(bar);
    }
};

TEST_F(WxDialogsTest, ThePreviewShowsTheViewsPagesAndPages) {
    FramedView view;
    int printed = 0;
    PreviewWindow preview(view, "Top sites", PageSetup{}, [&] { ++printed; });
    test_support::Settle();
    ASSERT_EQ(preview.PageCount(), 3);
    const auto expected = RenderPreviewPages(view, PageSetup{}, 72);
    for (int page = 1; page <= 3; ++page) {
        const gdi::ImageSurface* image = preview.PageImage(page);
        ASSERT_NE(image, nullptr);
        gdi::Rect all{0, 0, image->Width(), image->Height()};
        gdi::Rect same = all;
        EXPECT_EQ(image->CopyRgb(&all), expected[static_cast<std::size_t>(page - 1)]->CopyRgb(&same)) << page;
    }
    EXPECT_FALSE(test_support::SaveScreenshot(preview.Window(), "print_preview").empty());
    Click(ButtonLabelled(preview.Window(), "&Next Page"));
    ASSERT_TRUE(LoopUntil([&] { return preview.CurrentPage() == 2; }));
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 3);
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 3);
    preview.PrevPage();
    EXPECT_EQ(preview.CurrentPage(), 2);
    Click(ButtonLabelled(preview.Window(), "&Print..."));
    ASSERT_TRUE(LoopUntil([&] { return printed == 1; }));
    EXPECT_FALSE(preview.IsOpen());
}

// A button image as a resource: a raised or pressed face with its caption.
void WriteButtonImage(const std::string& path, const std::string& caption, bool down) {
    gdi::ImageSurface image(96, 28);
    gdi::DeviceContext& dc = image.BeginPaint();
    gdi::Brush face = gdi::CreateSolidBrush(down ? gdi::Rgb(150, 170, 200) : gdi::Rgb(200, 215, 240));
    dc.FillRect(gdi::Rect{0, 0, 96, 28}, face);
    gdi::DeleteObject(face);
    gdi::Brush edge = gdi::CreateSolidBrush(gdi::Rgb(40, 60, 100));
    dc.FrameRect(gdi::Rect{0, 0, 96, 28}, edge);
    gdi::DeleteObject(edge);
    dc.SetBkMode(gdi::TRANSPARENT);
    dc.TextOut(down ? 12 : 10, down ? 7 : 5, caption);
    image.EndPaint();
    ASSERT_EQ(image.WritePng(path), fs::Error::kSuccess);
}

// The administration program's backup options: buttons drawn from an up and a down image each.
TEST_F(WxDialogsTest, BitmapButtonsShowTheirImagesAtTheirSizeAndStillCommand) {
    const std::string folder = machine_root_.Root() + "/resources-vradmin";
    std::filesystem::create_directories(folder);
    WriteButtonImage(folder + "/1234.png", "Backup", false);
    WriteButtonImage(folder + "/1229.png", "Backup", true);
    WriteButtonImage(folder + "/1236.png", "Exit", false);
    WriteButtonImage(folder + "/1233.png", "Exit", true);
    SetResourceFolder(folder);
    DialogTemplate t;
    t.id = 132;
    t.caption = "Backup Options";
    t.cx = 180;
    t.cy = 90;
    auto add = [&](ControlKind kind, std::string text, int id, int x, int y, int cx, int cy) {
        t.controls.push_back(Control(kind, std::move(text), id, x, y, cx, cy));
    };
    add(ControlKind::kButton, "&Backup", 1001, 7, 7, 50, 14);
    add(ControlKind::kButton, "Co&nfigure", 1005, 7, 27, 50, 14);
    add(ControlKind::kButton, "E&xit", IDOK, 7, 47, 50, 14);
    add(ControlKind::kStatic, "Database directory:", -1, 70, 9, 100, 8);
    add(ControlKind::kEdit, "/var/lib/vantrel", 1003, 70, 20, 100, 12);
    add(ControlKind::kPicture, "", 1020, 70, 40, 50, 20);
    Dialog dialog(t);
    std::vector<bool> loaded;
    dialog.on_init = [&](Dialog& d) {
        loaded.push_back(d.SetButtonBitmaps(1001, "vradmin", 1234, 1229));
        loaded.push_back(d.SetButtonBitmaps(IDOK, "vradmin", 1236, 1233));
        loaded.push_back(d.SetButtonBitmaps(1005, "vradmin", 1235, 1231));  // no such images
        loaded.push_back(d.SetButtonBitmaps(1003, "vradmin", 1234, 1229));  // no button
        loaded.push_back(d.SetPicture(1020, "vradmin", 1236));
        loaded.push_back(d.SetPicture(1020, "vradmin", 999));  // no such image: the last stays
    };
    std::vector<int> commands;
    dialog.on_command = [&](Dialog&, int id) { commands.push_back(id); };
    ASSERT_TRUE(dialog.Create());
    SetResourceFolder({});
    EXPECT_EQ(loaded, (std::vector<bool>{true, true, false, false, true, false}));
    dialog.Show(true);
    test_support::Settle();
    const RECT backup = dialog.ControlPixels(1001);
    EXPECT_EQ(backup.Width(), 96);
    EXPECT_EQ(backup.Height(), 28);
    EXPECT_EQ(dialog.ControlPixels(1005).Width(), DialogXToPixels(50, dialog.BaseUnits())) << "left as it was";
    EXPECT_EQ(dialog.GetText(1001), "&Backup");
    // The screen shows the up image.
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(dialog.Window(), &pixels));
    ASSERT_GT(pixels.width, backup.left + 4);
    ASSERT_GT(pixels.height, backup.top + 4);
    const std::size_t at = (static_cast<std::size_t>(backup.top + 3) * pixels.width + backup.left + 3) * 3;
    EXPECT_EQ(pixels.rgb[at], 200);
    EXPECT_EQ(pixels.rgb[at + 2], 240);
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "bitmap_buttons").empty());
    Click(dialog.ControlWindow(1001));
    ASSERT_TRUE(LoopUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<int>{1001});
}

}  // namespace
}  // namespace platform::ui
