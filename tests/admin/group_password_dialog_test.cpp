// The Group Access Password dialog under a display (label gui): its list of three groups below
// the administrator and the global read-only access, masked fields emptied by a change of the
// selection, "Set Password" that keeps the dialog open, and "&Close". The screenshot is
// test-artifacts/screenshots/vradmin_group_password.png.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "admin/windows/group_password_dialog.h"
#include "admin/windows/user_group_controls.h"
#include "include/password/change_password.h"
#include "include/password/group_password_file.h"
#include "include/password/password_digest.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wx_gui.h"

namespace admin_gui_groups {
namespace {

namespace ui = platform::ui;
using admin::CGroupPasswordDlg;
using test_support::Click;
using test_support::WhenReady;

class GroupPasswordDialogTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        machine_root_.WriteSettings(
            "[UserGroups]\n7fff0002=\n7fff0001=\n7fff0007=\n\n[UserGroup7fff0001]\nName=Sales\n\n"
            "[UserGroup7fff0002]\nName=Engineering Lab\n\n[UserGroup7fff0007]\nName=Front Office\n");
        current_ = std::make_unique<test_support::ScopedCurrentDirectory>(machine_root_.ProgramDir());
        ASSERT_EQ(password::ChangePassword(password::kAdministratorGroup, "", "admin-pw"), 0u);
    }
    void TearDown() override {
        current_.reset();
        WxUiTest::TearDown();
    }

    std::unique_ptr<test_support::ScopedCurrentDirectory> current_;
};

bool Masked(ui::Dialog& d, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.ControlWindow(id));
    return edit != nullptr && edit->HasFlag(wxTE_PASSWORD);
}

TEST_F(GroupPasswordDialogTest, sets_a_groups_password_and_stays_open_with_masked_fields) {
    admin_test::MessageBoxRecorder boxes;
    CGroupPasswordDlg dialog;
    ui::Dialog& d = dialog.dialog();
    std::vector<std::string> items;
    std::vector<std::intptr_t> data;
    const auto fields_empty = [&] {
        return d.GetText(admin::IDC_ADMIN_PASSWORD).empty() && d.GetText(admin::IDC_NEW_PASSWORD).empty() &&
               d.GetText(admin::IDC_VERIFY_PASSWORD).empty();
    };
    const auto fill = [&](const std::string& admin_text, const std::string& new_text, const std::string& verify) {
        d.SetText(admin::IDC_ADMIN_PASSWORD, admin_text);
        d.SetText(admin::IDC_NEW_PASSWORD, new_text);
        d.SetText(admin::IDC_VERIFY_PASSWORD, verify);
    };
    const auto select = [&](int index) {
        d.SetSelection(admin::IDC_PASSWORD_GROUPS, index);
        d.on_command(d, admin::IDC_PASSWORD_GROUPS);
    };

    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        for (int i = 0; i < d.ItemCount(admin::IDC_PASSWORD_GROUPS); ++i) {
            items.push_back(d.GetItemText(admin::IDC_PASSWORD_GROUPS, i));
            data.push_back(d.ItemData(admin::IDC_PASSWORD_GROUPS, i));
        }
        EXPECT_EQ(d.GetSelection(admin::IDC_PASSWORD_GROUPS), -1);
        EXPECT_EQ(admin::GetControlKind(d, admin::IDC_PASSWORD_GROUPS), 2);
        EXPECT_EQ(admin::GetControlKind(d, admin::IDC_NEW_PASSWORD), 1);
        EXPECT_EQ(admin::GetControlKind(d, ui::IDOK), 3);
        EXPECT_EQ(admin::GetControlKind(d, 4242), 0);
        for (const int id : {admin::IDC_ADMIN_PASSWORD, admin::IDC_NEW_PASSWORD, admin::IDC_VERIFY_PASSWORD}) {
            EXPECT_TRUE(Masked(d, id)) << id;
        }
        // Without a selection nothing is set, not even the administrator's password.
        fill("admin-pw", "other", "other");
        Click(d.ControlWindow(ui::IDOK));
    });
    WhenReady refused([&] { return opened.Done() && boxes.Boxes().size() == 1; }, [&] {
        select(2);
        EXPECT_TRUE(fields_empty()) << "a new selection empties the three fields";
        fill("admin-pw", "sales-pw", "sales-pw");
        test_support::Settle();
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_group_password").empty());
        Click(d.ControlWindow(ui::IDOK));
    });
    WhenReady set([&] { return refused.Done() && boxes.Boxes().size() == 2; }, [&] {
        EXPECT_TRUE(d.Window()->IsShown()) << "the dialog stays open for the next password";
        EXPECT_EQ(d.GetText(admin::IDC_NEW_PASSWORD), "sales-pw");
        Click(d.ControlWindow(ui::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);

    EXPECT_EQ(items, (std::vector<std::string>{"<< Admin (Read/Write) >>", "<< Global Read Only >>", "Sales",
                                               "Engineering Lab", "Front Office"}));
    EXPECT_EQ(data, (std::vector<std::intptr_t>{0xFFFFFFFF, 0, 0x7FFF0001, 0x7FFF0002, 0x7FFF0007}));
    const std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Select the administrator, the global read-only access or a group in the list first.");
    EXPECT_EQ(texts[1], "Password successfully changed.");
    EXPECT_EQ(boxes.Boxes()[1].icon, ui::MessageIcon::kInformation);

    const password::Digest admin_digest = password::PasswordDigest("admin-pw");
    const password::Digest sales = password::PasswordDigest("sales-pw");
    uint32_t group = 0;
    EXPECT_EQ(password::LookupGroupPassword(sales.low, sales.high, &group), password::kPasswordOk);
    EXPECT_EQ(group, 0x7FFF0001u);
    const password::Digest other = password::PasswordDigest("other");
    EXPECT_EQ(password::LookupGroupPassword(other.low, other.high, &group), password::kPasswordInvalid);
    // The administrator's password is as it was: a group password now needs it.
    EXPECT_EQ(password::ChangePassword(0, "admin-pw", "everyone"), 0u);
    EXPECT_NE(admin_digest, other);
    if (d.Window() != nullptr) {
        EXPECT_TRUE(fields_empty()) << "closing empties the fields";
    }
}

}  // namespace
}  // namespace admin_gui_groups
