// Registration of the three classes and the frame's answers for a control without a state.

#include <gtest/gtest.h>

#include "controls/validate_edit.h"
#include "platform/ui/edit_class.h"
#include "platform/ui/window.h"
#include "tests/controls/validate_edit_fixture.h"

namespace controls {
namespace {

namespace ui = platform::ui;

using ValidateRegistration = ValidateEditTest;

TEST_F(ValidateRegistration, CallsGiveTheirResultsAndCounts) {
    // The fixture made the first registration; the count only rises from there.
    const int base = ValidateRegistrationCount();
    ASSERT_GE(base, 1);
    for (const char* name : {kValidateClass, kValidateNumClass, kValidateDateClass}) {
        ui::WNDCLASS info;
        ASSERT_TRUE(ui::GetClassInfo(nullptr, name, &info)) << name;
        EXPECT_EQ(info.window_slots, ui::kEditWindowSlots + 1) << name;
    }
    struct Call {
        const char* what;
        bool release_first;
        std::int32_t capture_only;
        int result;
        int count_after;  // relative to base
    };
    const Call calls[] = {
        {"capture only", false, 1, 0, 0},
        {"a second registration while registered only captures", false, 0, 0, 0},
        {"release then register again: the classes exist already", true, 0, 3, 0},
        {"release leaves the classes", true, 1, 0, -1},
    };
    for (const Call& c : calls) {
        if (c.release_first) ReleaseValidateClasses();
        EXPECT_EQ(RegisterValidateClasses(nullptr, c.capture_only), c.result) << c.what;
        EXPECT_EQ(ValidateRegistrationCount(), base + c.count_after) << c.what;
    }
    // Registered again so the count is where it was; the classes still work after the 3.
    EXPECT_EQ(RegisterValidateClasses(nullptr, 0), 3);
    EXPECT_EQ(ValidateRegistrationCount(), base);
    HWND mask = Create(kValidateClass, "##");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Text(mask), "__");
}

TEST_F(ValidateRegistration, AControlWithoutStateIsAPlainEdit) {
    // A date picture without fields and a refused mask leave controls without state.
    HWND date = Create(kValidateDateClass, "--/--", VES_OWNFORMAT | 0x0123);
    HWND refused = Create(kValidateClass, std::string(80, '#'));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(ui::GetWindowStyle(date) & 0xFFFF, 0u) << "the style word is the class's own";
    for (HWND hwnd : {date, refused}) {
        std::int32_t n = 0;
        char buffer[8];
        EXPECT_EQ(Send(hwnd, VEM_GETENTEREDCOUNT, 0, &n), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_GETDATA, sizeof buffer, buffer), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_SETDATA, 0, "1"), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_GETMASK, sizeof buffer, buffer), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_SETMASK, 0, "##"), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_GETDOUBLE, 0, &n), kVemNoState);
        EXPECT_EQ(Send(hwnd, VEM_SETTIME, 0, &n), 0);
        EXPECT_EQ(Send(hwnd, VEM_GETTIME, 0, &n), 0);
        ui::SetFocus(hwnd);
        host_.TypeText("x");
    }
    EXPECT_EQ(Text(refused), "x" + std::string(80, '#')) << "typing goes to the edit";
    EXPECT_EQ(host_.BeepCount(), 0);
    EXPECT_EQ(ui::GetDlgCtrlID(refused), 1);
}

}  // namespace
}  // namespace controls
