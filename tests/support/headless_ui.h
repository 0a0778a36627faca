#pragma once
// Tests of windows without a display: a machine root (whose config/ is the user's per-user
// state), a fake clock in force (timers move only when the test advances it), the headless host,
// and a window class that writes down every message it gets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/fake_clock.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/window.h"
#include "tests/support/machine_root.h"

namespace test_support {

// One message as a window procedure got it.
struct SeenMessage {
    platform::ui::HWND hwnd;
    platform::ui::UINT message;
    platform::ui::WPARAM wparam;
    platform::ui::LPARAM lparam;
    // GetKeyState(VK_SHIFT) and GetKeyState(VK_CONTROL) while it was handled.
    bool shift;
    bool control;
};

// The messages that windows of the class "Vtl-Recorder" got, in order (GUI thread only). Every
// message then goes to the default procedure.
std::vector<SeenMessage>& RecordedMessages();
// Registers "Vtl-Recorder" (2 class slots, 2 window slots, the arrow cursor) once per process.
void RegisterRecorderClass();
constexpr const char* kRecorderClass = "Vtl-Recorder";
// Only the messages of one window, one number, or both.
std::vector<SeenMessage> MessagesOf(platform::ui::HWND hwnd);
std::vector<platform::ui::UINT> MessageNumbersOf(platform::ui::HWND hwnd);

class HeadlessUiTest : public MachineRootTest {
protected:
    HeadlessUiTest();
    ~HeadlessUiTest() override;

    // Moves the fake clock on and runs the loop until it is idle.
    void AdvanceMilliseconds(std::int64_t ms);
    // A recorder window (top level, or a child of `parent`) of the given client size.
    platform::ui::HWND CreateRecorder(int width, int height, platform::ui::HWND parent = nullptr, int id = 0);

    std::shared_ptr<platform::runtime::FakeClock> clock_;
    platform::runtime::ScopedClock scoped_clock_;
    platform::ui::HeadlessHost host_;
};

}  // namespace test_support
