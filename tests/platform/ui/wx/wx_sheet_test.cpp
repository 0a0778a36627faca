// Property sheets and wizards under a display (label gui): a page that fails its check keeps the
// sheet on it, Apply follows the pages' modified marks, a start page with disabled tabs stays,
// Cancel turns into Close; a wizard walks Back and Next as its pages enable them and ends with
// the finish code. Screenshots of a sheet and a wizard page are saved.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "platform/ui/event_loop.h"
#include "platform/ui/wx/validation.h"
#include "platform/ui/wx/wx_message_box.h"
#include "platform/ui/wx/wx_property_sheet.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using test_support::Control;

DialogTemplate Page(std::string caption, std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.caption = std::move(caption);
    t.cx = 210;
    t.cy = 120;
    t.controls = std::move(controls);
    return t;
}

class WxSheetTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        // Boxes of failed checks answer at once: the test reads what they said.
        SetMessageBoxPresenter([this](std::string_view text, std::string_view, const MessageBoxLayout&) {
            shown_.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxPresenter({});
        WxUiTest::TearDown();
    }
    std::vector<std::string> shown_;
};

TEST_F(WxSheetTest, APageThatFailsItsCheckKeepsTheSheetAndApplyFollowsTheModifiedMark) {
    PropertyPage general(Page("General", {Control(ControlKind::kStatic, "&Refresh every (s):", -1, 7, 9, 70, 8),
                                          Control(ControlKind::kEdit, "30", 1001, 80, 7, 40, 12),
                                          Control(ControlKind::kCheckBox, "&Show totals", 1002, 7, 26, 90, 10)}));
    PropertyPage fonts(Page("Fonts", {Control(ControlKind::kStatic, "Report font:", -1, 7, 9, 60, 8),
                                      Control(ControlKind::kComboBox, "", 1101, 70, 7, 100, 60)}));
    PropertyPage colours(Page("Colours", {Control(ControlKind::kCheckBox, "&Colour by category", 1201, 7, 9, 100, 10)}));
    int applied = 0;
    general.on_kill_active = [&](PropertyPage& p) {
        std::int64_t seconds = 0;
        if (auto e = ParseIntegerField(p.GetText(1001), &seconds)) return p.ValidationFailed(1001, *e);
        if (auto e = CheckIntegerRange(seconds, 5, 3600)) return p.ValidationFailed(1001, *e);
        return true;
    };
    general.on_apply = [&](PropertyPage&) { ++applied; };
    general.on_command = [&](Dialog&, int id) {
        if (id == 1001 || id == 1002) general.SetModified();
    };
    PropertySheet sheet("Options");
    sheet.AddPage(&general);
    sheet.AddPage(&fonts);
    sheet.AddPage(&colours);
    sheet.Create();
    sheet.Window()->Show();
    test_support::Settle();
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_FALSE(sheet.IsApplyEnabled());
    fonts.AddItem(1101, "Arial");
    fonts.SetSelection(1101, 0);

    general.SetText(1001, "2");
    general.SetModified();
    EXPECT_TRUE(sheet.IsApplyEnabled());
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_EQ(shown_, std::vector<std::string>{"Please enter an integer between 5 and 3600."});
    EXPECT_EQ(general.FocusedId(), 1001);
    sheet.PressApply();  // refused as well: the page stays modified
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(sheet.IsApplyEnabled());

    general.SetText(1001, "60");
    sheet.PressApply();
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    sheet.SetActivePage(0);
    general.SetModified();
    EXPECT_FALSE(test_support::SaveScreenshot(sheet.Window(), "property_sheet").empty());

    sheet.CancelToClose();
    EXPECT_EQ(sheet.CancelText(), "&Close");
}

TEST_F(WxSheetTest, AStartPageWithDisabledTabsStaysAndOkEndsWithItsCode) {
    PropertyPage a(Page("Server", {Control(ControlKind::kEdit, "", 1, 7, 7, 100, 12)}));
    PropertyPage b(Page("Login", {Control(ControlKind::kEdit, "", 2, 7, 7, 100, 12)}));
    PropertySheet sheet("Connect");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.SetStartPage(1, true);
    wxTimer press;
    int active = -1;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        active = sheet.ActiveIndex();
        sheet.PressOk();
    });
    press.StartOnce(200);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(active, 1);
    EXPECT_FALSE(sheet.TabsEnabled());
}

TEST_F(WxSheetTest, AWizardWalksBackAndNextAndEndsWithTheFinishCode) {
    PropertyPage welcome(Page("Welcome", {Control(ControlKind::kStatic,
                                                  "This wizard sets up the monitor's database.", -1, 7, 7, 196, 20)}));
    PropertyPage where(Page("Database", {Control(ControlKind::kStatic, "&Folder:", -1, 7, 9, 40, 8),
                                         Control(ControlKind::kEdit, "", 1001, 50, 7, 150, 12)}));
    PropertyPage done(Page("Done", {Control(ControlKind::kStatic, "Press Finish to create it.", -1, 7, 7, 196, 20)}));
    PropertySheet wizard("Database Setup", PropertySheet::Kind::kWizard);
    welcome.on_set_active = [&](PropertyPage&) {
        wizard.SetWizardButtons(PSWIZB_NEXT);
        return true;
    };
    where.on_set_active = [&](PropertyPage&) {
        wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return true;
    };
    where.on_kill_active = [&](PropertyPage& p) { return !p.GetText(1001).empty() || p.ValidationFailed(1001, "Please enter a folder."); };
    done.on_set_active = [&](PropertyPage&) {
        wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return true;
    };
    bool finished_applied = false;
    done.on_apply = [&](PropertyPage&) { finished_applied = true; };
    wizard.AddPage(&welcome);
    wizard.AddPage(&where);
    wizard.AddPage(&done);
    std::vector<int> walk;
    std::vector<bool> back_enabled;
    wxTimer driver;
    int step = 0;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        walk.push_back(wizard.ActiveIndex());
        back_enabled.push_back(wizard.IsButtonEnabled(PSWIZB_BACK));
        switch (step++) {
            case 0: wizard.PressBack(); break;  // nothing before the first page
            case 1: wizard.PressNext(); break;
            case 2: wizard.PressNext(); break;  // refused: the folder is empty
            case 3:
                where.SetText(1001, "/var/lib/vantrel");
                test_support::SaveScreenshot(wizard.Window(), "wizard_page");
                wizard.PressNext();
                break;
            case 4: wizard.PressBack(); break;
            case 5: wizard.PressNext(); break;
            case 6:
                EXPECT_TRUE(wizard.IsButtonEnabled(PSWIZB_FINISH));
                EXPECT_FALSE(wizard.IsButtonEnabled(PSWIZB_NEXT));
                wizard.PressFinish();
                driver.Stop();
                break;
        }
    });
    driver.Start(120);
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(walk, (std::vector<int>{0, 0, 1, 1, 2, 1, 2}));
    EXPECT_EQ(back_enabled, (std::vector<bool>{false, false, true, true, true, true, true}));
    EXPECT_EQ(shown_, std::vector<std::string>{"Please enter a folder."});
    EXPECT_TRUE(finished_applied);
}

}  // namespace
}  // namespace platform::ui
