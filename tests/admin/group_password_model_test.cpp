// The Group Access Password dialog's work without its window: the list, the fields emptied on a
// selection change, the checks before anything is written, and the passwords set on the local
// files VTLDBASE.VR (the administrator's digest) and vtldbase.vrt (the groups').

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "admin/group_password_model.h"
#include "include/password/change_password.h"
#include "include/password/group_password_file.h"
#include "include/password/password_digest.h"
#include "platform/fs/file_system.h"
#include "tests/admin/admin_fixture.h"

namespace admin_test {
namespace {

using admin::GroupPasswordModel;
using admin::PasswordMessage;
using ::testing::ElementsAre;
using ::testing::Field;
namespace ui = platform::ui;

constexpr std::intptr_t kAdmin = 0xFFFFFFFF;
constexpr uint32_t kPwSales = 0x7FFF0001;
constexpr uint32_t kPwLab = 0x7FFF0002;
constexpr uint32_t kPwOffice = 0x7FFF0005;

std::string PwLe32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

class GroupPasswordModelTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        machine_root_.WriteSettings(
            "[UserGroups]\n7fff0005=\n7fff0001=\n7fff0002=\n\n"
            "[UserGroup7fff0001]\nName=Sales\n\n[UserGroup7fff0002]\nName=Lab\n\n[UserGroup7fff0005]\nName=Office\n");
    }

    std::string ProgramFile(const std::string& name) const {
        std::string text;
        platform::fs::ReadWholeFile(ProgramDir() + "/" + name, &text);
        return text;
    }

    PasswordMessage Set(GroupPasswordModel& model, std::intptr_t group, const std::string& admin,
                        const std::string& new_password, const std::string& verify) {
        model.admin_password = admin;
        model.new_password = new_password;
        model.verify_password = verify;
        return model.SetPassword(group);
    }

    // The administrator's password set on the empty statistics file.
    void SetAdministrator(const std::string& text) {
        GroupPasswordModel model;
        model.Open();
        ASSERT_TRUE(Set(model, kAdmin, "", text, text).changed);
    }
};

TEST_F(GroupPasswordModelTest, the_list_holds_administrator_global_read_only_then_the_groups_and_no_selection) {
    GroupPasswordModel model;
    model.Open();
    EXPECT_THAT(model.Entries(),
                ElementsAre(Field(&admin::PasswordListEntry::name, "<< Admin (Read/Write) >>"),
                            Field(&admin::PasswordListEntry::name, "<< Global Read Only >>"),
                            Field(&admin::PasswordListEntry::name, "Sales"),
                            Field(&admin::PasswordListEntry::name, "Lab"),
                            Field(&admin::PasswordListEntry::name, "Office")));
    std::vector<std::intptr_t> data;
    for (const auto& entry : model.Entries()) data.push_back(entry.data);
    EXPECT_THAT(data, ElementsAre(kAdmin, 0, kPwSales, kPwLab, kPwOffice));
    EXPECT_EQ(model.Selection(), -1);

    model.admin_password = "secret";
    model.new_password = "new";
    model.verify_password = "new";
    model.Select(3);
    EXPECT_EQ(model.Selection(), 3);
    EXPECT_EQ(model.admin_password, "");
    EXPECT_EQ(model.new_password, "");
    EXPECT_EQ(model.verify_password, "");
}

TEST_F(GroupPasswordModelTest, a_refused_request_changes_no_file) {
    GroupPasswordModel model;
    model.Open();
    // No selection, whatever the texts, is never the administrator.
    PasswordMessage message = Set(model, -1, "", "first", "first");
    EXPECT_EQ(message.text, "Select the administrator, the global read-only access or a group in the list first.");
    EXPECT_FALSE(message.changed);
    // A different verification.
    message = Set(model, kAdmin, "", "first", "First");
    EXPECT_EQ(message.text, "New Password doesn't match Verify Password.");
    EXPECT_EQ(message.style & ui::MB_ICONMASK, ui::MB_ICONEXCLAMATION);
    EXPECT_FALSE(message.changed);
    EXPECT_FALSE(platform::fs::FileExists(ProgramDir() + "/VTLDBASE.VR"));
    EXPECT_FALSE(platform::fs::FileExists(ProgramDir() + "/vtldbase.vrt"));
}

TEST_F(GroupPasswordModelTest, passwords_are_set_through_the_administrator_password) {
    SetAdministrator("admin-pw");
    const std::string header = ProgramFile("VTLDBASE.VR");
    ASSERT_EQ(header.size(), 52u);
    EXPECT_EQ(header.substr(0, 16), std::string("VTLRDBMF ver-04", 16));
    const auto admin_digest = password::DigestBytes(password::PasswordDigest("admin-pw"));
    EXPECT_EQ(header.substr(16, 8), std::string(admin_digest.begin(), admin_digest.end()));

    GroupPasswordModel model;
    model.Open();
    PasswordMessage message = Set(model, kPwSales, "wrong", "sales-pw", "sales-pw");
    EXPECT_EQ(message.result, password::kPasswordInvalid);
    EXPECT_EQ(message.text, "Error setting password: Password is invalid.");

    message = Set(model, kPwSales, "admin-pw", "admin-pw", "admin-pw");
    EXPECT_EQ(message.result, password::kPasswordInUse);
    EXPECT_EQ(message.text, "Error setting password: Password is already in use.");
    EXPECT_EQ(ProgramFile("vtldbase.vrt"), "");

    message = Set(model, kPwSales, "admin-pw", "sales-pw", "sales-pw");
    EXPECT_TRUE(message.changed);
    EXPECT_EQ(message.text, "Password successfully changed.");
    EXPECT_EQ(message.style & ui::MB_ICONMASK, ui::MB_ICONINFORMATION);
    const password::Digest sales = password::PasswordDigest("sales-pw");
    EXPECT_EQ(ProgramFile("vtldbase.vrt"), PwLe32(kPwSales) + PwLe32(sales.low) + PwLe32(sales.high));
    uint32_t group = 0;
    EXPECT_EQ(password::LookupGroupPassword(sales.low, sales.high, &group), password::kPasswordOk);
    EXPECT_EQ(group, kPwSales);

    // The global read-only access takes the next record; the administrator's own text changes.
    message = Set(model, 0, "admin-pw", "everyone", "everyone");
    EXPECT_TRUE(message.changed);
    const password::Digest everyone = password::PasswordDigest("everyone");
    EXPECT_EQ(ProgramFile("vtldbase.vrt"), PwLe32(kPwSales) + PwLe32(sales.low) + PwLe32(sales.high) + PwLe32(0) +
                                               PwLe32(everyone.low) + PwLe32(everyone.high));
    message = Set(model, kAdmin, "admin-pw", "admin-2", "admin-2");
    EXPECT_TRUE(message.changed);
    EXPECT_EQ(message.text.substr(0, message.text.find('\n')), "Administator password successfully changed.");
    EXPECT_EQ(ProgramFile("VTLDBASE.VR").substr(16, 8),
              [] {
                  const auto d = password::DigestBytes(password::PasswordDigest("admin-2"));
                  return std::string(d.begin(), d.end());
              }());
}

TEST_F(GroupPasswordModelTest, the_texts_are_never_written_to_the_log) {
    SetAdministrator("admin-pw");
    GroupPasswordModel model;
    model.Open();
    Set(model, kPwLab, "not-the-admin", "lab-secret", "lab-secret");
    Set(model, kPwLab, "admin-pw", "lab-secret", "lab-secret");
    const std::string log = Log();
    for (const char* text : {"admin-pw", "not-the-admin", "lab-secret"}) {
        EXPECT_EQ(log.find(text), std::string::npos) << text;
    }
    model.Clear();
    EXPECT_TRUE(model.admin_password.empty() && model.new_password.empty() && model.verify_password.empty());
}

}  // namespace
}  // namespace admin_test
